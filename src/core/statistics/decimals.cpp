#include "decimals.h"

#include <QtGlobal>

#include <charconv>
#include <cmath>

namespace quendra {

namespace {

constexpr int SignificantDigits = 15;

void increment(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

RoundedDecimal roundDecimal(double value, int decimals, HalfRounding rounding)
{
    Q_ASSERT(std::isfinite(value));
    // d.dddddddddddddde±x: the digits and the power of ten of the first one.
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, std::abs(value),
                                                       std::chars_format::scientific, SignificantDigits - 1);
    std::string significant(1, text[0]);
    significant.append(text + 2, text + 1 + SignificantDigits);
    int exponent = 0;
    const char *exponentText = text + 2 + SignificantDigits;
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, written.ptr, exponent);

    const long kept = long(exponent) + 1 + decimals;  // digits before the rounding place
    std::string digits;
    if (kept >= SignificantDigits) {
        digits = significant + std::string(size_t(kept - SignificantDigits), '0');
    } else if (kept >= 0) {
        digits = significant.substr(0, size_t(kept));
        const std::string_view dropped = std::string_view(significant).substr(size_t(kept));
        bool up = dropped.front() > '5';
        if (dropped.front() == '5') {
            const bool exactHalf = dropped.find_first_not_of('0', 1) == std::string_view::npos;
            const bool lastOdd = !digits.empty() && (digits.back() - '0') % 2 == 1;
            up = !exactHalf || rounding == HalfRounding::AwayFromZero || lastOdd;
        }
        if (up)
            increment(digits);
    }
    const size_t firstDigit = digits.find_first_not_of('0');
    digits = firstDigit == std::string::npos ? std::string("0") : digits.substr(firstDigit);
    return RoundedDecimal{std::signbit(value) && digits != "0", digits};
}

}  // namespace quendra
