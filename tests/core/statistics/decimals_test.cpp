/*
 * Holds the decimal helpers to slower references that work on text. FifteenDigits must give the
 * same bits as writing a number with to_chars and reading it back, and RoundDecimal the same
 * digits as OnPaper, which rounds a string of digits; both tests take their numbers from Tricky,
 * with generators of constant seed so that a failure repeats. FormatFixed and ReadFixed are
 * checked against tables of literal texts in an English and a Czech locale, because there the
 * exact text is what counts.
 */
#include "core/statistics/decimals_p.h"
#include "core/statistics/distance.h"

#include "casename.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quendra {
namespace {

// The number written with 15 significant digits and read back from the text;
// a text that cannot be read back (past the largest double) leaves it as it is.
double ThroughText(double value)
{
    // The longest text has a sign, 15 digits, a point and an exponent such as e-308, 22 characters
    // in all, so to_chars cannot run out of room and its error code need not be looked at.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    // The largest double, 1.7976931348623157e308, is written as 1.79769313486232e+308, which is
    // out of range. from_chars then leaves its target untouched, so the start value is what comes
    // back.
    double read = value;
    std::from_chars(text, written.ptr, read);
    return read;
}

// Gives the double nearest to the text, whatever locale the program runs in. The error code is
// ignored, so a text that is no number silently yields 0.0; callers must pass well-formed decimals
// without a leading plus sign.
double Parse(const std::string &text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Values of every kind the program writes (relative frequencies, distances),
// exact halves where the rounding to even decides, the neighbours of powers
// of ten, digits that carry into a new power, and doubles of any bit pattern.
std::vector<double> Tricky(std::mt19937_64 &random)
{
    // 999999999999999.5 is an exact tie in the sixteenth digit. 999999999999999 is odd, so
    // rounding to even goes up to 1e15 and the number gains a digit.
    std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 0.5, 0.6123724356957945, std::sqrt(0.5), std::sqrt(2.0),
                                  0.9999999999999996, 0.99999999999999994, 9.9999999999999995e-8, 1e-8, 1e15,
                                  999999999999999.5, std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    for (int power = -30; power <= 30; ++power) {
        const double p = Parse("1e" + std::to_string(power));
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p),
                                     Parse("9.999999999999995e" + std::to_string(power - 1))});
    }
    // n has 11 digits, so each sum below has exactly 15 significant digits and passes through the
    // 15-digit step unchanged. The halves then decide in RoundDecimal: 0.5 at 0 decimals, 0.25 at
    // 1 and 0.125 at 2.
    std::uniform_int_distribution<qint64> whole(10'000'000'000, 99'999'999'999);
    for (int i = 0; i < 2000; ++i) {
        // n + 2^-j, times 10^(j - 1), ends in an exact half.
        const double n = double(whole(random));
        values.insert(values.end(), {n * 1000 + 0.5, n * 100 + 0.25, n * 10 + 0.125, n + 0.0625});
    }
    // The lower bound 1 keeps the remainder and the division below from meeting a zero; the
    // quotient is a relative frequency in [0, 1). The exponents reach from 1e-9 to about 3.16,
    // which takes in √2, the distance of two one-entry profiles that share nothing.
    std::uniform_int_distribution<qint32> count(1, 2'000'000'000);
    std::uniform_real_distribution<double> exponent(-9.0, 0.5);
    for (int i = 0; i < 100'000; ++i) {
        const qint32 corpusSize = count(random);
        values.push_back(double(count(random) % corpusSize) / double(corpusSize));
        values.push_back(std::pow(10.0, exponent(random)));
        double any = std::bit_cast<double>(random());
        if (std::isfinite(any))
            values.push_back(any);
    }
    return values;
}

TEST(FifteenDigits, SameAsWritingAndReadingTheText)
{
    std::mt19937_64 random(5);
    for (const double value : Tricky(random)) {
        for (const double signedValue : {value, -value}) {
            // Compared as bits because == takes -0.0 for 0.0, and a zero that loses its sign must
            // fail here.
            ASSERT_EQ(std::bit_cast<quint64>(FifteenDigits(signedValue)),
                      std::bit_cast<quint64>(ThroughText(signedValue)))
                << std::to_string(signedValue) << " = " << std::bit_cast<quint64>(signedValue);
        }
    }
    // Tricky holds neither infinity nor NaN, so they are checked apart; NaN equals nothing, not
    // even itself, hence the predicates.
    EXPECT_TRUE(std::isinf(FifteenDigits(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(FifteenDigits(std::numeric_limits<double>::quiet_NaN())));
}

// The 15 written digits rounded to decimals places digit by digit, as on paper.
RoundedDecimal OnPaper(double value, int decimals, HalfRounding rounding)
{
    // With 14 decimals the scientific form has constant places: the first digit at 0, the point at
    // 1, 14 digits from 2 to 15, the e at 16 and the signed exponent from 17. 12.345 is written as
    // 1.23450000000000e+01, so point becomes 2.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, std::abs(value), std::chars_format::scientific, 14);
    std::string digits(1, text[0]);
    digits.append(text + 2, text + 16);
    int point = 1 + std::stoi(std::string(text + 17, written.ptr));  // digits before the decimal point
    // Below 1 the leading zeros are written out, so that one digit stands before the point: 0.0005
    // has exponent -4 and point -3, gets four zeros in front and becomes 00005... with point 1.
    if (point < 1) {
        digits = std::string(size_t(1 - point), '0').append(digits);
        point = 1;
    }
    // Pads until at least one digit lies behind the last kept one, since rest[0] is read below.
    // 1.5e20 at 2 decimals has point 21 and needs 24 digits, so 9 zeros follow the 15 written
    // ones.
    digits.append(size_t(std::max(0, point + decimals + 1 - int(digits.size()))), '0');
    std::string kept = digits.substr(0, size_t(point + decimals));
    const std::string rest = digits.substr(size_t(point + decimals));
    const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
    // Only an exact half depends on the rounding mode. 12.345 at 2 decimals keeps 1234 and drops
    // 5000...: away from zero gives 1235, to even stays at 1234 because the last kept digit is
    // even.
    const bool up = rest[0] > '5'
                    || (rest[0] == '5'
                        && (beyondHalf || rounding == HalfRounding::AwayFromZero || (kept.back() - '0') % 2 == 1));
    // Carries from the right: a 9 turns to 0 and the carry moves on, any other digit takes it and
    // ends the loop. When the first digit carries too, a 1 goes in front, so 99 becomes 100.
    for (size_t i = kept.size(); up && i-- > 0;) {
        if (kept[i] < '9') {
            ++kept[i];
            break;
        }
        kept[i] = '0';
        if (i == 0)
            kept = std::string("1").append(kept);
    }
    // Drops leading zeros but leaves one digit, so 050 becomes 50 and 000 becomes 0. That single 0
    // then loses its minus sign: -0.001 at 2 decimals is a plain zero.
    kept.erase(0, std::min(kept.find_first_not_of('0'), kept.size() - 1));
    return RoundedDecimal{std::signbit(value) && kept != "0", kept};
}

TEST(RoundDecimal, SameAsRoundingTheWrittenDigitsOnPaper)
{
    std::mt19937_64 random(8);
    std::vector<double> values = Tricky(random);
    // Tricky returns far more than 20,000 numbers, so this cuts only its random tail; the
    // constants, the powers of ten and the exact halves come first and stay.
    values.resize(20'000);
    // Written decimals that end in 5 at every place, and some that carry.
    std::uniform_int_distribution<qint64> digits(1, 99'999'999'999'999);
    // The last digit drawn is replaced by 5: 12347 with the exponent -3 gives 12345e-3, or 12.345.
    // At most 14 digits come out, so the half survives the 15-digit step. The second number is a
    // run of up to 14 nines and a 5, so 0.995 at 2 decimals carries up to 1.00.
    for (int i = 0; i < 20'000; ++i) {
        values.push_back(Parse(std::to_string(digits(random) / 10) + "5e-" + std::to_string(i % 18)));
        values.push_back(Parse("0." + std::string(size_t(i % 15), '9') + "5"));
    }
    for (const double value : values) {
        // Numbers this large are 15 digits followed by padding zeros, which adds length but no new
        // case of rounding.
        if (std::abs(value) > 1e100)
            continue;
        for (const int decimals : {0, 1, 2, 6, 9}) {
            for (const HalfRounding rounding : {HalfRounding::AwayFromZero, HalfRounding::ToEven}) {
                for (const double signedValue : {value, -value}) {
                    const RoundedDecimal expected = OnPaper(signedValue, decimals, rounding);
                    const RoundedDecimal rounded = RoundDecimal(signedValue, decimals, rounding);
                    ASSERT_EQ(rounded.digits, expected.digits) << signedValue << " to " << decimals;
                    ASSERT_EQ(rounded.negative, expected.negative) << signedValue << " to " << decimals;
                }
            }
        }
    }
}

// integerDigits is a least number, filled up with zeros, and no limit: 1234567.25 with 6 keeps all
// its 7 integer digits.
struct FormatCase : NamedCase {
    double value;
    int integerDigits;
    int decimals;
    const char *english;
    const char *czech;
};

// Halves go away from zero here: 1234567.25 at one decimal ends in .3, where rounding to even
// would give .2. With no decimals the separator goes too.
const FormatCase FormatCases[] = {
    {"sort entry of a distance", 0.6123724356957945, 6, 6, "000000.612372", "000000,612372"},
    {"a half", 0.5, 6, 6, "000000.500000", "000000,500000"},
    {"zero", 0.0, 6, 6, "000000.000000", "000000,000000"},
    {"sort entry of a share", 1.0, 1, 6, "1.000000", "1,000000"},
    // Rounding goes by the written decimal, not by its binary neighbour.
    {"half a millionth", 0.0000005, 1, 6, "0.000001", "0,000001"},
    {"half in the seventh decimal", 0.1234565, 1, 6, "0.123457", "0,123457"},
    {"carry into the integer", 0.9999996, 1, 6, "1.000000", "1,000000"},
    {"percentage", 12.345, 1, 2, "12.35", "12,35"},
    {"wider than the pattern", 1234567.25, 6, 1, "1234567.3", "1234567,3"},
    {"negative", -0.5, 1, 2, "-0.50", "-0,50"},
    {"no minus for zero", -0.001, 1, 2, "0.00", "0,00"},
    {"no decimals", 2.5, 3, 0, "003", "003"},
    {"more digits than 64 bits hold", 1.5e20, 1, 2, "150000000000000000000.00", "150000000000000000000,00"},
};

class Fixed : public testing::TestWithParam<FormatCase> {};

TEST_P(Fixed, WritesLeadingZerosAndTheLocalesSeparator)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.integerDigits, c.decimals, English), QString::fromLatin1(c.english));
    EXPECT_EQ(FormatFixed(c.value, c.integerDigits, c.decimals, Czech), QString::fromLatin1(c.czech));
}

// GoogleTest needs the names that CaseName() generates to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(FormatFixed, Fixed, testing::ValuesIn(FormatCases), CaseName());

// locale is a reference, so copies of a row still refer to the same locale object, which has to
// outlive the tests.
struct ReadCase : NamedCase {
    const char *text;
    const QLocale &locale;
    bool ok;
    double value;
};

// A failed read gives 0.0 with ok false, so only ok tells it apart from a zero that was really
// written.
const ReadCase ReadCases[] = {
    {"distance", "000000.612372", English, true, 0.612372},
    {"distance with a comma", "000000,612372", Czech, true, 0.612372},
    {"one with a comma", "1,000000", Czech, true, 1.0},
    {"negative", "-0.50", English, true, -0.5},
    {"point where the locale has a comma", "0.5", Czech, false, 0.0},
    {"comma where the locale has a point", "0,5", English, false, 0.0},
    {"empty", "", English, false, 0.0},
    {"two points", "12.3.4", English, false, 0.0},
    {"no number", "x", English, false, 0.0},
};

class ReadsWhatFormatFixedWrites : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsWhatFormatFixedWrites, AndNothingElse)
{
    const ReadCase &c = GetParam();
    // Starts as the opposite of what is expected, so a ReadFixed that never sets ok fails the
    // test.
    bool ok = !c.ok;
    EXPECT_EQ(ReadFixed(QString::fromLatin1(c.text), c.locale, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
}

INSTANTIATE_TEST_SUITE_P(ReadFixed, ReadsWhatFormatFixedWrites, testing::ValuesIn(ReadCases), CaseName());

}  // namespace
}  // namespace quendra
