/*
 * Answers which language pairs the engines handle by searching their pair tables from the front.
 * One lookup, by engine and two codes, serves the three public questions; they differ in whether
 * they ask one engine or all, and whether they want the record's pair code or only its existence.
 */
#include "core/translation/translationpairs.h"

#include "core/translation/engines.h"

#include <QLatin1StringView>

#include <algorithm>

namespace quendra {

namespace {

// The view carries the table text's length, so nothing is copied and no terminating null is relied
// on.
bool Same(QStringView text, std::string_view tableText)
{
    return text == QLatin1StringView(tableText.data(), qsizetype(tableText.size()));
}

const TranslationPair *FindPair(const Engine &engine, QStringView sourceCode, QStringView targetCode)
{
    const auto found = std::find_if(engine.pairs.begin(), engine.pairs.end(), [&](const TranslationPair &pair) {
        return Same(sourceCode, pair.sourceCode) && Same(targetCode, pair.targetCode);
    });
    // Points at the record in the engine's table, not at a copy.
    return found == engine.pairs.end() ? nullptr : &*found;
}

}  // namespace

bool IsTranslatable(QStringView sourceCode, QStringView targetCode)
{
    return std::any_of(Engines.begin(), Engines.end(), [&](const Engine &engine) {
        return FindPair(engine, sourceCode, targetCode) != nullptr;
    });
}

bool EngineTranslates(const Engine &engine, QStringView sourceCode, QStringView targetCode)
{
    return FindPair(engine, sourceCode, targetCode) != nullptr;
}

std::optional<QString> PairCode(QStringView sourceCode, QStringView targetCode, const Engine &engine)
{
    const TranslationPair *pair = FindPair(engine, sourceCode, targetCode);
    if (!pair)
        return std::nullopt;
    // With GoogleTranslatePairs, "eng" and "ger" give "en|de"; "ger" and "spn" have no record
    // there and end above.
    return QString::fromLatin1(pair->pairCode.data(), qsizetype(pair->pairCode.size()));
}

}  // namespace quendra
