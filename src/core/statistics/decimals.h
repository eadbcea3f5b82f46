#pragma once

#include <string>

namespace quendra {

enum class HalfRounding {
    AwayFromZero,  // as numbers are formatted for display and sort keys
    ToEven,        // banker's rounding
};

// A finite value rounded to a number of decimals, starting from the 15
// significant digits with which the program writes numbers, so that a value
// written as 0.0000005 rounds as that decimal does, not as its binary neighbour.
struct RoundedDecimal {
    bool negative = false;  // never for a value that rounds to zero
    std::string digits;     // |value| × 10^decimals as a whole number, "0" for zero
};
RoundedDecimal roundDecimal(double value, int decimals, HalfRounding rounding);

}  // namespace quendra
