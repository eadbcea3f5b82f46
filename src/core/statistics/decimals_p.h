#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>

namespace quendra {

// A finite value as the program writes it for its own use, with 15 significant
// digits: ±significand × 10^exponent, the significand from 10^14 to below 10^15
// (0 for zero).
struct WrittenDecimal {
    bool negative = false;
    quint64 significand = 0;
    int exponent = 0;
};
WrittenDecimal WrittenDecimalOf(double value);
// The double nearest to a written decimal: what reading its text gives.
double ReadBack(const WrittenDecimal &decimal);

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
RoundedDecimal RoundDecimal(double value, int decimals, HalfRounding rounding);
// The same for a value already written: the digits of WrittenDecimalOf(value).
RoundedDecimal RoundDecimal(const WrittenDecimal &value, int decimals, HalfRounding rounding);

// |value| × 10^decimals rounded to a whole number, where that is below 10^19:
// the digits of RoundDecimal as a number.
std::optional<quint64> RoundedWhole(const WrittenDecimal &value, int decimals, HalfRounding rounding);
// Fixed-width number text for sort keys: integerDigits digits with leading
// zeros, the locale's decimal separator, decimals digits (rounded).
QString FormatFixed(double value, int integerDigits, int decimals, const QLocale &locale);
// Reads such a text back with the same locale.
double ReadFixed(const QString &text, const QLocale &locale, bool *ok = nullptr);

// Appends a finite value as FormatFixed writes it, with the decimal separator given.
void AppendFixed(QString &text, double value, int integerDigits, int decimals, QStringView separator);
void AppendFixed(QString &text, const WrittenDecimal &value, int integerDigits, int decimals, QStringView separator);
// ReadFixed with the decimal separator given.
double ReadFixed(QStringView text, QStringView separator, bool *ok = nullptr);

}  // namespace quendra
