#pragma once

#include "core/translation/translationpair.h"

#include <array>

namespace quendra {

// What the two web services were known to translate; it is not asked of the
// services. Pair codes join ISO 639-1 codes, source first: "Google Translate"
// with a vertical bar, "SysTran" with an underscore.
inline constexpr auto GoogleTranslatePairs = std::to_array<TranslationPair>({
    {"eng", "ger", "en|de"},
    {"eng", "spn", "en|es"},
    {"eng", "frn", "en|fr"},
    {"eng", "itn", "en|it"},
    {"eng", "por", "en|pt"},
    {"ger", "eng", "de|en"},
    {"ger", "frn", "de|fr"},
    {"spn", "eng", "es|en"},
    {"frn", "eng", "fr|en"},
    {"frn", "ger", "fr|de"},
    {"itn", "eng", "it|en"},
    {"por", "eng", "pt|en"},
});

inline constexpr auto SysTranPairs = std::to_array<TranslationPair>({
    {"eng", "dut", "en_nl"},
    {"dut", "eng", "nl_en"},
    {"eng", "rus", "en_ru"},
    {"rus", "eng", "ru_en"},
    {"eng", "spn", "en_es"},
    {"spn", "eng", "es_en"},
    {"eng", "frn", "en_fr"},
    {"frn", "eng", "fr_en"},
    {"eng", "ger", "en_de"},
    {"ger", "eng", "de_en"},
    {"eng", "itn", "en_it"},
    {"itn", "eng", "it_en"},
    {"eng", "por", "en_pt"},
    {"por", "eng", "pt_en"},
    {"frn", "dut", "fr_nl"},
    {"dut", "frn", "nl_fr"},
    {"frn", "spn", "fr_es"},
    {"spn", "frn", "es_fr"},
    {"frn", "ger", "fr_de"},
    {"ger", "frn", "de_fr"},
    {"frn", "por", "fr_pt"},
    {"por", "frn", "pt_fr"},
    {"frn", "itn", "fr_it"},
    {"itn", "frn", "it_fr"},
});

}  // namespace quendra
