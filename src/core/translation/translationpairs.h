#pragma once

#include <QString>

#include <optional>

namespace quendra {

struct Engine;

// The questions asked of the engines' pair tables (Engine::pairs). Codes are
// compared exactly, case included: "ENG" is not "eng".

// Whether any engine translates source into target (the target selector's question).
bool IsTranslatable(QStringView sourceCode, QStringView targetCode);
// Whether engine translates source into target (the engine selector's question).
bool EngineTranslates(const Engine &engine, QStringView sourceCode, QStringView targetCode);
// The pair code of the engine's first record for the two; nullopt when there is none.
std::optional<QString> PairCode(QStringView sourceCode, QStringView targetCode, const Engine &engine);

}  // namespace quendra
