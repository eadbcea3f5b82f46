#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

#include <vector>

namespace quendra {

// lstOrderList: a list of strings kept in ascending, case-insensitive,
// locale-aware text order. Numbers are sorted by giving them a fixed width in
// front of the text they belong to. Holds any number of entries.
class Sorter {
public:
    explicit Sorter(const QLocale &locale = QLocale::system());

    void clear();
    void add(const QString &entry);
    qsizetype count() const;
    const QString &at(qsizetype position) const;  // position 0 is the smallest

    const QLocale &locale() const { return m_locale; }

private:
    // Entries are sorted on the first read after adds, the new ones merged
    // into those already in order.
    void sortNewEntries() const;

    QLocale m_locale;
    QCollator m_collator;
    mutable std::vector<QString> m_entries;
    mutable size_t m_sortedCount = 0;  // the leading entries already in order
};

// Fixed-width number text for sort keys: integerDigits digits with leading
// zeros, the locale's decimal separator, decimals digits (rounded).
QString FormatFixed(double value, int integerDigits, int decimals, const QLocale &locale);
// Reads such a text back with the same locale.
double ReadFixed(const QString &text, const QLocale &locale, bool *ok = nullptr);

}  // namespace quendra
