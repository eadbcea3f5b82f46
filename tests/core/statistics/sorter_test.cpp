#include "core/statistics/sorter.h"

#include "core/statistics/decimals_p.h"

#include "casename.h"
#include "shared/qtprinters.h"
#include "sorterentries.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <QCollator>

#include <algorithm>
#include <random>

namespace quendra {
namespace {

TEST(Sorter, AscendingIgnoringCaseInTheLocalesOrder)
{
    Sorter english(English);
    Sorter czech(Czech);
    for (const char *entry : {"i", "ch", "B", "h", "a", "A", "c"}) {
        english.add(QString::fromLatin1(entry));
        czech.add(QString::fromLatin1(entry));
    }
    // Equal entries (a and A) keep the order in which they came.
    EXPECT_EQ(EntriesOf(english), QStringList({"a", "A", "B", "c", "ch", "h", "i"}));
    // In Czech, ch is a letter of its own between h and i.
    EXPECT_EQ(EntriesOf(czech), QStringList({"a", "A", "B", "c", "h", "ch", "i"}));

    english.clear();
    EXPECT_EQ(english.count(), 0);
    english.add(QStringLiteral("z"));
    EXPECT_EQ(EntriesOf(english), QStringList({"z"}));
}

TEST(Sorter, EntriesAddedAfterAReadLandInPlace)
{
    Sorter sorter(English);
    for (const char *entry : {"d", "b"})
        sorter.add(QString::fromLatin1(entry));
    EXPECT_EQ(sorter.at(0), QStringLiteral("b"));
    for (const char *entry : {"c", "a", "e", "B"})
        sorter.add(QString::fromLatin1(entry));
    EXPECT_EQ(EntriesOf(sorter), QStringList({"a", "b", "B", "c", "d", "e"}));
}

struct LocaleCase : NamedCase {
    QLocale locale;
};

class FixedWidthNumbers : public testing::TestWithParam<LocaleCase> {};

// Fixed-width number parts make text order numeric order, also where the
// decimal separator is a comma and for far more entries than 32,767.
TEST_P(FixedWidthNumbers, SortNumerically)
{
    const QLocale &locale = GetParam().locale;
    Sorter sorter(locale);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> micro(0, 1'414'214);
    std::vector<int> numbers;
    for (int i = 0; i < 40'000; ++i) {
        numbers.push_back(micro(random));
        sorter.add(FormatFixed(numbers.back() / 1e6, 6, 6, locale) + QStringLiteral(" x"));
    }
    std::sort(numbers.begin(), numbers.end());
    ASSERT_EQ(sorter.count(), 40'000);
    for (qsizetype i = 0; i < sorter.count(); ++i) {
        const QString &entry = sorter.at(i);
        bool ok = false;
        const double read = ReadFixed(entry.first(entry.indexOf(u' ')), locale, &ok);
        ASSERT_TRUE(ok) << entry.toStdString();
        ASSERT_EQ(std::lround(read * 1e6), numbers[size_t(i)]) << " at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sorter, FixedWidthNumbers,
                         testing::Values(LocaleCase{{"English"}, English}, LocaleCase{{"Czech"}, Czech}), CaseName());

// Entries added as views reuse the storage of earlier ones, never that of a
// text someone still holds a copy of.
TEST(Sorter, EntriesAddedAsViewsAfterAClear)
{
    Sorter sorter(English);
    for (const char *entry : {"000000.300000 ccc", "000000.100000 aaa", "000000.200000 bbb"})
        sorter.add(QStringView(QString::fromLatin1(entry)));
    const QString kept = sorter.at(0);
    EXPECT_EQ(kept, QStringLiteral("000000.100000 aaa"));

    sorter.clear();
    QString buffer;
    for (const char *entry : {"000001.000000 dd", "000000.500000 e", "000000.500000 d", "x"}) {
        buffer = QString::fromLatin1(entry);
        sorter.add(QStringView(buffer));
    }
    EXPECT_EQ(EntriesOf(sorter), QStringList({"000000.500000 d", "000000.500000 e", "000001.000000 dd", "x"}));
    EXPECT_EQ(sorter.addedAs(0), 2);
    EXPECT_EQ(sorter.addedAs(3), 3);
    EXPECT_EQ(kept, QStringLiteral("000000.100000 aaa"));
}

// Entries whose number parts differ are ordered by their digits without the
// collator; wherever that shortcut applies its answer must be the collator's,
// also where a contraction (Czech ch) or a case difference follows equal
// numbers, and for separators that are not the locale's.
class SameOrder : public testing::TestWithParam<LocaleCase> {};

TEST_P(SameOrder, AsTheCollator)
{
    const QLocale &locale = GetParam().locale;
    const QStringList tricky = {"000000,500000 ch", "000000,500000 h",   "000000,500000 c",  "000000.500000 ch",
                                "000000.500000 H",  "000000,500000 CH",  "000000,512 ch",    "000000,513 a",
                                "000000,5 ch",      "000000,51 a",       "1 ch",             "1 h",
                                "12",               "123",               "12a",              "12 ",
                                "9 a",              "10 a",              "000001,000000 x",  "000000,999999 y",
                                "0\u066B5 a",        "0\u066B4 b",         "\uFF11 a",          "2 a",
                                "\u0661 a",          "1\u0301 a",          "2 a",              "",
                                " 1",               "1 1",               "000000,500000 eng", "000000,500000 ENG",
                                "0000000000000000001 a", "0000000000000000002 a", "0000000000000000001", "00000000000000000 1",
                                "00000000000000000 2", "00000000000000000,2", "0000000000000000 ch", "0000000000000000 h"};
    std::mt19937 random(4);
    // Half of them mostly number characters, for long number parts.
    const QString alphabets[] = {QStringLiteral("0123456789 ,.chCH\u066B"), QStringLiteral("00000000123456789 ,.\u066Bc")};
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList entries = tricky;
    for (int i = 0; i < 400; ++i) {
        const QString &alphabet = alphabets[i % 2];
        QString entry;
        for (int n = int(random() % 24); n >= 0; --n)
            entry += alphabet[qsizetype(random() % alphabet.size())];
        entries.append(entry);
    }
    // Batches small enough to be compared entry by entry, then merged.
    Sorter sorter(locale);
    QStringList expected;
    for (qsizetype start = 0; start < entries.size(); start += 40) {
        const QStringList batch = entries.mid(start, 40);
        for (const QString &entry : batch)
            sorter.add(entry);
        expected += batch;
        std::stable_sort(expected.begin(), expected.end(),
                         [&collator](const QString &left, const QString &right) {
                             return collator.compare(left, right) < 0;
                         });
        ASSERT_EQ(EntriesOf(sorter).join(u'|'), expected.join(u'|'));
    }
    for (qsizetype i = 0; i < sorter.count(); ++i)
        ASSERT_EQ(sorter.at(i), entries[sorter.addedAs(i)]);
}

INSTANTIATE_TEST_SUITE_P(Sorter, SameOrder,
                         testing::Values(LocaleCase{{"C"}, QLocale::c()}, LocaleCase{{"English"}, English},
                                         LocaleCase{{"Czech"}, Czech}, LocaleCase{{"Slovak"}, QLocale(QLocale::Slovak)},
                                         LocaleCase{{"Hungarian"}, QLocale(QLocale::Hungarian)},
                                         LocaleCase{{"German"}, QLocale(QLocale::German)},
                                         LocaleCase{{"Canadian French"}, QLocale(QLocale::French, QLocale::Canada)},
                                         LocaleCase{{"Egyptian Arabic"}, QLocale(QLocale::Arabic, QLocale::Egypt)},
                                         LocaleCase{{"Thai"}, QLocale(QLocale::Thai)}),
                         CaseName());

}  // namespace
}  // namespace quendra
