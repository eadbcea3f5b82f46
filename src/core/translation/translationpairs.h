#pragma once

#include "core/translation/apertiumpairs.h"
#include "core/translation/translationpair.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace quendra {

// The engines in the order the engine selector offers them.
inline constexpr std::array<std::string_view, 3> EngineList{GoogleTranslate, SysTran, Apertium};

// What the two web services were known to translate; it is not asked of the
// services. Pair codes join ISO 639-1 codes, source first: "Google Translate"
// with a vertical bar, "SysTran" with an underscore.
inline constexpr std::array<TranslationPair, 36> WebPairs{{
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

namespace detail {
template <std::size_t N, std::size_t M>
constexpr std::array<TranslationPair, N + M> Joined(const std::array<TranslationPair, N> &first,
                                                     const std::array<TranslationPair, M> &second)
{
    std::array<TranslationPair, N + M> joined{};
    for (std::size_t i = 0; i < N; ++i)
        joined[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        joined[N + i] = second[i];
    return joined;
}
}  // namespace detail

// The pair table: the web engines' records, then the local engine's. Readers
// walk it from the first record and compare codes exactly, case included.
inline constexpr auto TranslationPairs = detail::Joined(WebPairs, ApertiumPairs);

// Whether any engine translates source into target (the target selector's question).
bool IsTranslatable(QStringView sourceCode, QStringView targetCode);
// Whether engine translates source into target (the engine selector's question).
bool EngineTranslates(QStringView engineName, QStringView sourceCode, QStringView targetCode);
// The pair code of the first record for the three; nullopt when there is none.
std::optional<QString> PairCode(QStringView sourceCode, QStringView targetCode, QStringView engineName);

}  // namespace quendra
