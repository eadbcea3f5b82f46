#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace quendra {

inline constexpr std::string_view GoogleTranslate = "Google Translate";
inline constexpr std::string_view SysTran = "SysTran";

// The engines in the order the engine selector offers them.
inline constexpr std::array<std::string_view, 2> EngineList{GoogleTranslate, SysTran};

// One translation an engine handles: the database codes of the two languages
// and the engine's own code for the pair, sent to it unchanged.
struct TranslationPair {
    std::string_view sourceCode;
    std::string_view targetCode;
    std::string_view pairCode;
    std::string_view engineName;
};

// What each service was known to translate; it is not asked of the services.
// Pair codes join ISO 639-1 codes, source first: "Google Translate" with a
// vertical bar, "SysTran" with an underscore. Readers walk it from the first
// record and compare codes exactly, case included.
inline constexpr std::array<TranslationPair, 36> TranslationPairs{{
    {"eng", "ger", "en|de", GoogleTranslate},
    {"eng", "spn", "en|es", GoogleTranslate},
    {"eng", "frn", "en|fr", GoogleTranslate},
    {"eng", "itn", "en|it", GoogleTranslate},
    {"eng", "por", "en|pt", GoogleTranslate},
    {"ger", "eng", "de|en", GoogleTranslate},
    {"ger", "frn", "de|fr", GoogleTranslate},
    {"spn", "eng", "es|en", GoogleTranslate},
    {"frn", "eng", "fr|en", GoogleTranslate},
    {"frn", "ger", "fr|de", GoogleTranslate},
    {"itn", "eng", "it|en", GoogleTranslate},
    {"por", "eng", "pt|en", GoogleTranslate},
    {"eng", "dut", "en_nl", SysTran},
    {"dut", "eng", "nl_en", SysTran},
    {"eng", "rus", "en_ru", SysTran},
    {"rus", "eng", "ru_en", SysTran},
    {"eng", "spn", "en_es", SysTran},
    {"spn", "eng", "es_en", SysTran},
    {"eng", "frn", "en_fr", SysTran},
    {"frn", "eng", "fr_en", SysTran},
    {"eng", "ger", "en_de", SysTran},
    {"ger", "eng", "de_en", SysTran},
    {"eng", "itn", "en_it", SysTran},
    {"itn", "eng", "it_en", SysTran},
    {"eng", "por", "en_pt", SysTran},
    {"por", "eng", "pt_en", SysTran},
    {"frn", "dut", "fr_nl", SysTran},
    {"dut", "frn", "nl_fr", SysTran},
    {"frn", "spn", "fr_es", SysTran},
    {"spn", "frn", "es_fr", SysTran},
    {"frn", "ger", "fr_de", SysTran},
    {"ger", "frn", "de_fr", SysTran},
    {"frn", "por", "fr_pt", SysTran},
    {"por", "frn", "pt_fr", SysTran},
    {"frn", "itn", "fr_it", SysTran},
    {"itn", "frn", "it_fr", SysTran},
}};

// Whether any engine translates source into target (the target selector's question).
bool IsTranslatable(QStringView sourceCode, QStringView targetCode);
// Whether engine translates source into target (the engine selector's question).
bool EngineTranslates(QStringView engineName, QStringView sourceCode, QStringView targetCode);
// The pair code of the first record for the three; nullopt when there is none.
std::optional<QString> PairCode(QStringView sourceCode, QStringView targetCode, QStringView engineName);

}  // namespace quendra
