#include "core/statistics/sorter.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <bit>

namespace quendra {

namespace {

// From this many new entries on, one sort key per entry is cheaper than
// comparing entries again and again.
constexpr size_t SortKeyBatch = 64;

// Storage kept for reuse after a clear, in entries: enough for any ranking,
// not a whole browsing list.
constexpr size_t KeptEntries = 1024;

// The number characters of an entry kept as bytes for comparing.
constexpr qsizetype NumberStartLength = 16;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

Sorter::Sorter(const QLocale &locale) : m_locale(locale), m_decimalPoint(locale.decimalPoint()), m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    if (m_decimalPoint.size() == 1 && m_decimalPoint.front().isPunct())
        m_separator = m_decimalPoint.front().unicode();
}

void Sorter::clear()
{
    if (m_entries.size() > KeptEntries)
        m_entries.resize(KeptEntries);
    m_count = 0;
    m_order.clear();
    m_sortedCount = 0;
}

Sorter::Entry &Sorter::nextEntry()
{
    if (m_count == m_entries.size())
        m_entries.emplace_back();
    return m_entries[m_count++];
}

void Sorter::add(const QString &entry)
{
    Entry &added = nextEntry();
    added.text = entry;
    measureNumber(added);
}

void Sorter::add(QStringView entry)
{
    Entry &added = nextEntry();
    // Shared storage is never written into: someone holds a copy of that text.
    if (added.text.isDetached() && added.text.capacity() >= entry.size()) {
        added.text.resize(entry.size());
        std::copy(entry.begin(), entry.end(), added.text.data());
    } else {
        added.text = entry.toString();
    }
    measureNumber(added);
}

void Sorter::measureNumber(Entry &entry) const
{
    const QString &text = entry.text;
    entry.numberStart[0] = entry.numberStart[1] = 0;
    qsizetype length = 0;
    while (length < text.size()) {
        const char16_t c = text[length].unicode();
        if (!IsDigit(c) && c != u' ' && (c != m_separator || m_separator == 0))
            break;
        // Digits stand for themselves; the space and the separator, which
        // leave the order to the collator, for bytes that are no digit.
        if (length < NumberStartLength)
            entry.numberStart[length / 8] |= quint64(IsDigit(c) ? c : c == u' ' ? 1 : 2) << (8 * (length % 8));
        ++length;
    }
    entry.numberLength = quint32(length);
}

qsizetype Sorter::count() const
{
    return qsizetype(m_count);
}

const QString &Sorter::at(qsizetype position) const
{
    return m_entries[size_t(addedAs(position))].text;
}

qsizetype Sorter::addedAs(qsizetype position) const
{
    if (m_sortedCount < m_count)
        sortNewEntries();
    return qsizetype(m_order.at(size_t(position)));
}

// Where the first difference of two entries is a digit in each and everything
// before it is digits, the decimal separator and spaces (the number parts of
// sort entries), the digits decide, as they do for the collator: each digit
// has a primary weight of its own and takes part in no contraction, and
// numeric mode is off. 0 where the collator has to answer.
int Sorter::numberOrder(const Entry &left, const Entry &right)
{
    const size_t length = std::min(left.numberLength, right.numberLength);
    for (size_t word = 0; word < 2; ++word) {
        const quint64 difference = left.numberStart[word] ^ right.numberStart[word];
        if (difference == 0)
            continue;
        // Past the end of either number part a byte is 0, no digit.
        const size_t byte = size_t(std::countr_zero(difference)) / 8;
        const char16_t l = char16_t((left.numberStart[word] >> (8 * byte)) & 0xFF);
        const char16_t r = char16_t((right.numberStart[word] >> (8 * byte)) & 0xFF);
        return IsDigit(l) && IsDigit(r) ? (l < r ? -1 : 1) : 0;
    }
    const char16_t *l = QStringView(left.text).utf16();
    const char16_t *r = QStringView(right.text).utf16();
    for (size_t i = NumberStartLength; i < length; ++i) {
        if (l[i] != r[i])
            return IsDigit(l[i]) && IsDigit(r[i]) ? (l[i] < r[i] ? -1 : 1) : 0;
    }
    return 0;
}

bool Sorter::less(const Entry &left, const Entry &right) const
{
    if (const int order = numberOrder(left, right))
        return order < 0;
    return m_collator.compare(left.text, right.text) < 0;
}

// Entries that compare equal keep the order in which they came, a new entry
// landing after the equal ones already in place.
void Sorter::sortNewEntries() const
{
    const size_t added = m_count - m_sortedCount;
    m_order.resize(m_sortedCount);
    for (size_t index = m_sortedCount; index < m_count; ++index)
        m_order.push_back(quint32(index));
    const auto newEntries = m_order.begin() + std::ptrdiff_t(m_sortedCount);
    const auto byEntry = [this](quint32 left, quint32 right) { return less(m_entries[left], m_entries[right]); };
    if (added < SortKeyBatch) {
        std::stable_sort(newEntries, m_order.end(), byEntry);
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(added);
        for (auto it = newEntries; it != m_order.end(); ++it)
            keys.push_back(m_collator.sortKey(m_entries[*it].text));
        const quint32 first = quint32(m_sortedCount);
        std::stable_sort(newEntries, m_order.end(), [&keys, first](quint32 left, quint32 right) {
            return keys[left - first].compare(keys[right - first]) < 0;
        });
    }
    std::inplace_merge(m_order.begin(), newEntries, m_order.end(), byEntry);
    m_sortedCount = m_count;
}

}  // namespace quendra
