/*
 * Checks the text lines that list a profile's n-grams with their shares, and the whole-number
 * index shown for a distance. StatisticsLines fills a Sorter, which brings the locale, and returns
 * the lines with the greatest share first; the entries stay behind in the sorter. Its tests cover
 * rounding, ties, missing and faulty profiles, and a large profile. SimilarityIndex is tested
 * separately as plain rounding of a hundred times the distance.
 */
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"

#include "casename.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quendra {
namespace {

struct LinesCase : NamedCase {
    FrequencyProfile profile;
    QStringList english;
    QStringList czech;
};

// Rounding can make a share look like nothing or like the whole: 1 of 100,000 is 0.001% and shows
// as 0.00%, while the other 99.999% shows as 100.00%. Neither entry may be dropped.
const LinesCase LinesCases[] = {
    {"most frequent first", {10, {{"a", 5}, {"b", 2}, {"_a", 3}}},
     {"50.00% a", "30.00% _a", "20.00% b"}, {"50,00% a", "30,00% _a", "20,00% b"}},
    {"a single entry", {4, {{"x", 4}}}, {"100.00% x"}, {"100,00% x"}},
    {"a tiny share", {100000, {{"x", 1}, {"y", 99999}}}, {"100.00% y", "0.00% x"}, {"100,00% y", "0,00% x"}},
    // Shares equal to six decimals come in descending text order.
    {"equal shares", {3, {{"b", 1}, {"c", 1}, {"a", 1}}},
     {"33.33% c", "33.33% b", "33.33% a"}, {"33,33% c", "33,33% b", "33,33% a"}},
    // 1/8 shows 12.50%; 1/800 rounds to 0.001250 first and then to 0.13%.
    {"rounded to six decimals first", {800, {{"p", 100}, {"q", 1}, {"r", 699}}},
     {"87.38% r", "12.50% p", "0.13% q"}, {"87,38% r", "12,50% p", "0,13% q"}},
    {"empty profile", {0, {}}, {}, {}},
};

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, ShowSharesMostFrequentFirst)
{
    const LinesCase &c = GetParam();
    Sorter english(English);
    Sorter czech(Czech);
    EXPECT_EQ(StatisticsLines(&c.profile, english), c.english);
    EXPECT_EQ(StatisticsLines(&c.profile, czech), c.czech);
    // The sorter keeps one entry for each n-gram after the lines are made, and none for the empty
    // profile.
    EXPECT_EQ(english.count(), qsizetype(c.profile.entries.size()));
}

INSTANTIATE_TEST_SUITE_P(StatisticsLines, Lines, testing::ValuesIn(LinesCases), CaseName());

TEST(StatisticsLines, ClearsTheSorterAndListsNothingForALanguageNeverTrained)
{
    Sorter sorter(English);
    // Something must be in the sorter beforehand, or the count of 0 below would prove nothing
    // about clearing.
    sorter.add(QStringLiteral("left over"));
    EXPECT_TRUE(StatisticsLines(nullptr, sorter).isEmpty());
    EXPECT_EQ(sorter.count(), 0);
}

TEST(StatisticsLines, ProfileWithEntriesAndCorpusSizeZeroFails)
{
    Sorter sorter(English);
    // No share can be worked out by dividing by 0. The empty profile above has the same size but
    // no entry to divide, so it lists nothing and doesn't fail.
    const FrequencyProfile broken{0, {{"a", 1}}};
    try {
        StatisticsLines(&broken, sorter);
        FAIL() << "no error";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), ProfileProblem::ZeroCorpusSize);
    }
}

TEST(StatisticsLines, ListsEveryEntryOfALargeProfile)
{
    // More n-grams than 32,767, with values from 1 to 40,000.
    FrequencyProfile profile;
    for (int i = 0; i < 40'000; ++i) {
        // 7919 shares no factor with 40,000, so each value from 1 to 40,000 comes up once, in a
        // scattered order: 1, 7920, 15839 and so on. Written in base 36, the values also give
        // distinct sequences.
        const int value = (i * 7919) % 40'000 + 1;
        profile.entries.push_back(Frequency{QString::number(value, 36), value});
        profile.corpusSize += value;
    }
    Sorter sorter(Czech);
    const QStringList lines = StatisticsLines(&profile, sorter);
    ASSERT_EQ(lines.size(), 40'000);
    // The total is 800,020,000, so the greatest share is 0.00004999875. Rounded to six decimals
    // first, it is 0.000050, which shows as 0,01%; rounding once would give 0,00%. Other values
    // tie with it at six decimals, and descending text order puts 40,000 in front.
    EXPECT_EQ(lines.front(), QStringLiteral("0,01% ") + QString::number(40'000, 36));
    double previous = 100.0;
    for (const QString &line : lines) {
        const double percent = line.first(line.indexOf(u'%')).replace(u',', u'.').toDouble();
        ASSERT_LE(percent, previous) << line.toStdString();
        previous = percent;
    }
}

struct IndexCase : NamedCase {
    double distance;
    int index;
};

// The halves tell rounding to even from rounding up: 12.5 gives 12 and 62.5 gives 62, where
// rounding up would give 13 and 63.
const IndexCase IndexCases[] = {
    {"worked example", 0.6123724356957945, 61},
    {"identical", 0.0, 0},
    {"nothing shared", std::sqrt(2.0), 141},
    {"square root of a half", std::sqrt(0.5), 71},
    // An exact half goes to the even digit.
    {"half down to even 2", 0.125, 12},
    {"half up to even 4", 0.135, 14},
    {"half down to even 4", 0.145, 14},
    {"half up to even 2", 0.615, 62},
    {"half down to even 2 again", 0.625, 62},
    {"just above a half", 0.6151, 62},
    {"just below a half", 0.6149, 61},
    {"half up to a hundred", 0.995, 100},
};

class HundredTimesTheDistance : public testing::TestWithParam<IndexCase> {};

TEST_P(HundredTimesTheDistance, RoundedToTwoDecimals)
{
    EXPECT_EQ(SimilarityIndex(GetParam().distance), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(SimilarityIndex, HundredTimesTheDistance, testing::ValuesIn(IndexCases), CaseName());

}  // namespace
}  // namespace quendra
