#pragma once

#include <string_view>

namespace quendra {

// One translation an engine handles: the database codes of the two languages
// and the engine's own code for the pair, sent to it unchanged.
struct TranslationPair {
    std::string_view sourceCode;
    std::string_view targetCode;
    std::string_view pairCode;
};

}  // namespace quendra
