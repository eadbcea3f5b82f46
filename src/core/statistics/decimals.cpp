#include "core/statistics/decimals_p.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace quendra {

namespace {

constexpr int SignificantDigits = 15;
constexpr double SmallestSignificand = 1e14;
constexpr double SignificandLimit = 1e15;

// The powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int LargestExactPower = int(std::size(ExactPowersOfTen)) - 1;

constexpr quint64 PowerOfTen(int exponent)
{
    quint64 power = 1;
    for (; exponent > 0; --exponent)
        power *= 10;
    return power;
}

// magnitude × 10^k is exactly the product as rounded plus the rounding error
// (fma), so the nearest whole number to it is certain without any text. False
// for an exact half, whose rounding to even the conversion through text
// decides, and for magnitudes outside the powers of ten a double holds exactly.
bool WrittenDirectly(double magnitude, WrittenDecimal &decimal)
{
    if (!(magnitude >= 1e-8 && magnitude < SignificandLimit))
        return false;
    // The first digit stands at 10^power or at 10^(power + 1): 78913 / 2^18
    // is log10(2) closely enough for every binary exponent of a double.
    const int binaryExponent = int((std::bit_cast<quint64>(magnitude) >> 52) & 0x7FF) - 1023;
    const int power = (binaryExponent * 78913) >> 18;
    int k = SignificantDigits - 1 - power;
    if (k < 0 || k > LargestExactPower)
        return false;
    double product = magnitude * ExactPowersOfTen[k];
    if (product >= SignificandLimit) {
        if (k == 0)
            return false;
        --k;
        product = magnitude * ExactPowersOfTen[k];
    }
    const double whole = double(quint64(product));  // below 2^53, so exact
    // Both exact: product has no more than a few binary places at this size.
    const double aboveHalf = (product - whole) - 0.5;
    // The rounding error of product is at most half its last place, 1/16 at
    // this size, so only a product that near a half needs it.
    double error = 0.0;
    if (std::abs(aboveHalf) <= 0.0625) {
        error = std::fma(magnitude, ExactPowersOfTen[k], -product);
        if (aboveHalf == -error)
            return false;
    }
    double rounded = aboveHalf > -error ? whole + 1.0 : whole;
    if (!(rounded > SmallestSignificand && rounded <= SignificandLimit))
        return false;
    if (rounded == SignificandLimit) {
        rounded = SmallestSignificand;
        --k;
    }
    decimal.significand = quint64(rounded);
    decimal.exponent = -k;
    return true;
}

WrittenDecimal WrittenThroughText(double magnitude)
{
    // d.dddddddddddddde±x
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, magnitude,
                                                       std::chars_format::scientific, SignificantDigits - 1);
    WrittenDecimal decimal;
    decimal.significand = quint64(text[0] - '0');
    for (int i = 2; i <= SignificantDigits; ++i)
        decimal.significand = 10 * decimal.significand + quint64(text[i] - '0');
    const char *exponentText = text + 2 + SignificantDigits;
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, written.ptr, exponent);
    decimal.exponent = exponent - (SignificantDigits - 1);
    return decimal;
}

}  // namespace

WrittenDecimal WrittenDecimalOf(double value)
{
    Q_ASSERT(std::isfinite(value));
    const double magnitude = std::abs(value);
    WrittenDecimal decimal;
    if (!WrittenDirectly(magnitude, decimal))
        decimal = WrittenThroughText(magnitude);
    decimal.negative = std::signbit(value);
    return decimal;
}

double ReadBack(const WrittenDecimal &decimal)
{
    // A division or product of two exact numbers is rounded once, to the
    // nearest double, as reading the text is.
    double magnitude = 0.0;
    if (decimal.significand == 0) {
        magnitude = 0.0;
    } else if (decimal.exponent <= 0 && decimal.exponent >= -LargestExactPower) {
        magnitude = double(decimal.significand) / ExactPowersOfTen[-decimal.exponent];
    } else if (decimal.exponent > 0 && decimal.exponent <= LargestExactPower) {
        magnitude = double(decimal.significand) * ExactPowersOfTen[decimal.exponent];
    } else {
        const std::string text = std::to_string(decimal.significand) + 'e' + std::to_string(decimal.exponent);
        std::from_chars(text.data(), text.data() + text.size(), magnitude);
    }
    return decimal.negative ? -magnitude : magnitude;
}

std::optional<quint64> RoundedWhole(const WrittenDecimal &value, int decimals, HalfRounding rounding)
{
    if (value.significand == 0)
        return 0;
    // |value| × 10^decimals = significand × 10^shift
    const long shift = long(value.exponent) + decimals;
    if (shift >= 0) {
        if (shift > 4)
            return std::nullopt;
        return value.significand * PowerOfTen(int(shift));
    }
    if (shift < -SignificantDigits)
        return 0;  // below a tenth of the last decimal
    const quint64 divisor = PowerOfTen(int(-shift));
    const quint64 kept = value.significand / divisor;
    const quint64 dropped = value.significand % divisor;
    const quint64 half = divisor / 2;
    const bool up =
        dropped > half || (dropped == half && (rounding == HalfRounding::AwayFromZero || kept % 2 == 1));
    return kept + quint64(up);
}

RoundedDecimal RoundDecimal(double value, int decimals, HalfRounding rounding)
{
    return RoundDecimal(WrittenDecimalOf(value), decimals, rounding);
}

RoundedDecimal RoundDecimal(const WrittenDecimal &written, int decimals, HalfRounding rounding)
{
    std::string digits;
    if (const std::optional<quint64> whole = RoundedWhole(written, decimals, rounding)) {
        digits = std::to_string(*whole);
    } else {
        digits = std::to_string(written.significand);
        digits.append(size_t(long(written.exponent) + decimals), '0');
    }
    return RoundedDecimal{written.negative && digits != "0", digits};
}

QString FormatFixed(double value, int integerDigits, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);
    QString text;
    AppendFixed(text, value, integerDigits, decimals, locale.decimalPoint());
    return text;
}

double ReadFixed(const QString &text, const QLocale &locale, bool *ok)
{
    return ReadFixed(text, locale.decimalPoint(), ok);
}

void AppendFixed(QString &text, double value, int integerDigits, int decimals, QStringView separator)
{
    AppendFixed(text, WrittenDecimalOf(value), integerDigits, decimals, separator);
}

void AppendFixed(QString &text, const WrittenDecimal &value, int integerDigits, int decimals, QStringView separator)
{
    decimals = std::max(decimals, 0);
    char buffer[24];
    std::string_view digits;
    std::string longDigits;
    bool negative = false;
    if (const std::optional<quint64> whole = RoundedWhole(value, decimals, HalfRounding::AwayFromZero)) {
        digits = std::string_view(buffer, size_t(std::to_chars(buffer, buffer + sizeof buffer, *whole).ptr - buffer));
        negative = value.negative && *whole != 0;
    } else {
        RoundedDecimal rounded = RoundDecimal(value, decimals, HalfRounding::AwayFromZero);
        longDigits = std::move(rounded.digits);
        digits = longDigits;
        negative = rounded.negative;
    }
    const size_t width = size_t(std::max(integerDigits, 0) + decimals);
    const size_t zeros = digits.size() < width ? width - digits.size() : 0;
    const size_t digitCount = zeros + digits.size();
    const size_t integerLength = digitCount - size_t(decimals);
    if (decimals == 0)
        separator = {};

    const qsizetype start = text.size();
    text.resize(start + qsizetype(negative) + qsizetype(digitCount) + separator.size());
    QChar *out = text.data() + start;
    if (negative)
        *out++ = u'-';
    for (size_t i = 0; i < digitCount; ++i) {
        if (i == integerLength)
            out = std::copy(separator.begin(), separator.end(), out);
        *out++ = QLatin1Char(i < zeros ? '0' : digits[i - zeros]);
    }
}

double ReadFixed(QStringView text, QStringView separator, bool *ok)
{
    // Only the form FormatFixed writes: a sign, digits, the decimal
    // separator, digits.
    std::string number;
    number.reserve(size_t(text.size()));
    bool valid = !text.isEmpty();
    bool seenSeparator = false;
    bool seenDigit = false;
    for (qsizetype i = 0; valid && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            number += char(c.unicode());
            seenDigit = true;
        } else if (i == 0 && c == u'-') {
            number += '-';
        } else if (!seenSeparator && text.sliced(i).startsWith(separator)) {
            number += '.';
            seenSeparator = true;
            i += separator.size() - 1;
        } else {
            valid = false;
        }
    }
    double value = 0.0;
    if (valid && seenDigit) {
        const std::from_chars_result read = std::from_chars(number.data(), number.data() + number.size(), value);
        valid = read.ec == std::errc() && read.ptr == number.data() + number.size();
    } else {
        valid = false;
    }
    if (ok)
        *ok = valid;
    return valid ? value : 0.0;
}

}  // namespace quendra
