#pragma once

#include <string_view>

namespace quendra {

inline constexpr std::string_view GoogleTranslate = "Google Translate";
inline constexpr std::string_view SysTran = "SysTran";
// The local engine: an apertium-apy server on the user's own machine.
inline constexpr std::string_view Apertium = "Apertium";

// One translation an engine handles: the database codes of the two languages
// and the engine's own code for the pair, sent to it unchanged.
struct TranslationPair {
    std::string_view sourceCode;
    std::string_view targetCode;
    std::string_view pairCode;
    std::string_view engineName;
};

}  // namespace quendra
