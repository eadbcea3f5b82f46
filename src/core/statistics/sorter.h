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
    // The same for a text that is copied, where it fits into the storage of an
    // entry from before the last clear: no allocation for entries made anew
    // in every use.
    void add(QStringView entry);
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

    struct Entry {
        QString text;
        quint32 numberLength = 0;  // its leading digits, decimal separators and spaces
        quint64 numberStart[2] = {};  // the first 16 of them, one byte each
    };
    Entry &nextEntry();
    void measureNumber(Entry &entry) const;
    static int numberOrder(const Entry &left, const Entry &right);
    bool less(const Entry &left, const Entry &right) const;

    QLocale m_locale;
    QString m_decimalPoint;
    char16_t m_separator = 0;  // the decimal separator where it is one punctuation character
    QCollator m_collator;
    std::vector<Entry> m_entries;  // in the order of adding; from m_count on kept for reuse
    size_t m_count = 0;
    mutable std::vector<quint32> m_order;  // indexes of m_entries, the sorted ones first
    mutable size_t m_sortedCount = 0;  // the leading indexes already in order
};

}  // namespace quendra
