#include "sorter.h"

#include "decimals.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace quendra {

namespace {

// From this many new entries on, one sort key per entry is cheaper than
// comparing entries again and again.
constexpr size_t SortKeyBatch = 64;

}  // namespace

Sorter::Sorter(const QLocale &locale) : m_locale(locale), m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void Sorter::clear()
{
    m_entries.clear();
    m_sortedCount = 0;
}

void Sorter::add(const QString &entry)
{
    m_entries.push_back(entry);
}

qsizetype Sorter::count() const
{
    return qsizetype(m_entries.size());
}

const QString &Sorter::at(qsizetype position) const
{
    if (m_sortedCount < m_entries.size())
        sortNewEntries();
    return m_entries.at(size_t(position));
}

// Entries that compare equal keep the order in which they came, a new entry
// landing after the equal ones already in place.
void Sorter::sortNewEntries() const
{
    const auto newEntries = m_entries.begin() + std::ptrdiff_t(m_sortedCount);
    const size_t added = m_entries.size() - m_sortedCount;
    if (added < SortKeyBatch) {
        std::stable_sort(newEntries, m_entries.end(), [this](const QString &left, const QString &right) {
            return m_collator.compare(left, right) < 0;
        });
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(added);
        for (auto it = newEntries; it != m_entries.end(); ++it)
            keys.push_back(m_collator.sortKey(*it));
        std::vector<size_t> order(added);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&keys](size_t left, size_t right) { return keys[left].compare(keys[right]) < 0; });
        std::vector<QString> sorted;
        sorted.reserve(added);
        for (size_t index : order)
            sorted.push_back(std::move(newEntries[std::ptrdiff_t(index)]));
        std::move(sorted.begin(), sorted.end(), newEntries);
    }
    std::inplace_merge(m_entries.begin(), newEntries, m_entries.end(),
                       [this](const QString &left, const QString &right) {
                           return m_collator.compare(left, right) < 0;
                       });
    m_sortedCount = m_entries.size();
}

QString FormatFixed(double value, int integerDigits, int decimals, const QLocale &locale)
{
    if (!std::isfinite(value))
        return locale.toString(value);
    decimals = std::max(decimals, 0);
    const RoundedDecimal rounded = roundDecimal(value, decimals, HalfRounding::AwayFromZero);
    const size_t width = size_t(std::max(integerDigits, 0) + decimals);
    const size_t zeros = rounded.digits.size() < width ? width - rounded.digits.size() : 0;
    const size_t digitCount = zeros + rounded.digits.size();
    const size_t integerLength = digitCount - size_t(decimals);
    const QString separator = decimals > 0 ? locale.decimalPoint() : QString();

    QString text(qsizetype(rounded.negative) + qsizetype(digitCount) + separator.size(), Qt::Uninitialized);
    QChar *out = text.data();
    if (rounded.negative)
        *out++ = u'-';
    for (size_t i = 0; i < digitCount; ++i) {
        if (i == integerLength)
            out = std::copy(separator.cbegin(), separator.cend(), out);
        *out++ = QLatin1Char(i < zeros ? '0' : rounded.digits[i - zeros]);
    }
    return text;
}

double ReadFixed(const QString &text, const QLocale &locale, bool *ok)
{
    // Only the form FormatFixed writes: a sign, digits, the locale's decimal
    // separator, digits.
    const QString separator = locale.decimalPoint();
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
        } else if (!seenSeparator && QStringView(text).sliced(i).startsWith(separator)) {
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
