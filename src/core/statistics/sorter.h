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
    // Which entry stands at position, counted in the order of adding from 0
    // (since the last clear).
    qsizetype addedAs(qsizetype position) const;

    const QLocale &locale() const { return m_locale; }
    const QString &decimalPoint() const { return m_decimalPoint; }  // the locale's, asked once

private:
    // Entries are sorted on the first read after adds, the new ones merged
    // into those already in order.
    void sortNewEntries() const;
    bool less(const QString &left, const QString &right) const;
    int digitOrder(QStringView left, QStringView right) const;

    QLocale m_locale;
    QString m_decimalPoint;
    char16_t m_separator = 0;  // the decimal separator where it is one punctuation character
    QCollator m_collator;
    std::vector<QString> m_entries;  // in the order of adding
    mutable std::vector<quint32> m_order;  // indexes of m_entries, the sorted ones first
    mutable size_t m_sortedCount = 0;  // the leading indexes already in order
};

// Fixed-width number text for sort keys: integerDigits digits with leading
// zeros, the locale's decimal separator, decimals digits (rounded).
QString FormatFixed(double value, int integerDigits, int decimals, const QLocale &locale);
// Reads such a text back with the same locale.
double ReadFixed(const QString &text, const QLocale &locale, bool *ok = nullptr);

}  // namespace quendra
