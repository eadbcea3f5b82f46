// The identifier's ranking, ordered by numbers, against the literal ranking
// through the sorter: the same codes in the same order with the same
// printed distances, in locales whose collators order letters differently,
// with ties among codes that those collators disagree on.
#include "core/database/languagedatabase.h"
#include "core/statistics/decimals_p.h"
#include "core/statistics/identifier.h"
#include "core/statistics/sorter.h"

#include "addlanguage.h"
#include "rankingcodes.h"
#include "shared/literalranking.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace quendra {
namespace {

// Codes that the collators of these locales order differently: "ch" after
// "h" in Czech, "å", "ä", "ö" after "z" in Swedish, "ä" beside "a" in German,
// upper and lower case alike everywhere; and codes that start with digits and
// hold a space, which the sorter's number part reaches into.
const char *const TieCodes[] = {"ch", "h", "c", "i",  "ä",  "a",  "z",   "å",  "ö", "o",
                                "Ab", "ab", "aB", "x y", "1a", "10", "ss", "ß", "v", "w"};

// Texts written for these tests, and prefixes of them, for many distances.
const char *const Texts[] = {
    "Every morning the ferry leaves the harbour with a few tourists on board.",
    "Každé ráno vyplouvá z přístavu trajekt s několika turisty na palubě.",
    "Jeden Morgen verlässt die Fähre den Hafen mit ein paar Touristen an Bord.",
    "Varje morgon lämnar färjan hamnen med några turister ombord.",
    "Ĉiun matenon la pramŝipo forlasas la havenon kun kelkaj turistoj.",
    "Chata u chodníku, chléb a chmel.",
    "\u4E00\u4E01\u4E02 \u4E03\u4E00 \U0001F600a",
    "",
    "12, 34!",
};

// The texts, and with a step their prefixes of every step-th length.
std::vector<QString> TextsToRank(int step)
{
    std::vector<QString> texts;
    for (const char *text : Texts) {
        const QString whole = QString::fromUtf8(text);
        texts.push_back(whole);
        for (qsizetype length = 1; step > 0 && length < whole.size(); length += step)
            texts.push_back(whole.left(length));
    }
    return texts;
}

// Half the tie codes never trained, the other half sharing one profile, and a
// few languages of their own between them.
void FillTies(LanguageDatabase &database)
{
    const FrequencyProfile shared = ProfileOfText(Texts[0]);
    for (size_t i = 0; i < std::size(TieCodes); ++i)
        AddLanguage(database, QString::fromUtf8(TieCodes[i]), i % 2 ? std::optional(shared) : std::nullopt);
    for (size_t i = 1; i < 7; ++i)
        AddLanguage(database, QStringLiteral("own%1").arg(i), ProfileOfText(Texts[i]));
}

// The starter database, and copies of three of its languages under tie codes.
void FillStarter(LanguageDatabase &database)
{
    ASSERT_EQ(database.LoadDatabase(QStringLiteral(QUENDRA_STARTER_DATABASE)).outcome, LoadReport::Outcome::Loaded);
    const int original = database.languageCount();
    for (size_t i = 0; i < std::size(TieCodes); ++i) {
        const std::optional<FrequencyProfile> profile = database.storedProfile(int(i % 3));
        AddLanguage(database, QString::fromUtf8(TieCodes[i]), profile);
    }
    ASSERT_GT(database.languageCount(), original);
}

struct OrderCase {
    const char *name;
    const char *locale;
    void (*fill)(LanguageDatabase &);
    int prefixStep;  // the literal ranking of the starter database is slow
};

void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

class IdentifierOrder : public testing::TestWithParam<OrderCase> {};

QStringList Printed(const std::vector<double> &scores, const QLocale &locale)
{
    QStringList distances;
    for (double distance : scores)
        distances.append(FormatFixed(distance, 6, 6, locale));
    return distances;
}

TEST_P(IdentifierOrder, EqualsTheRankingThroughTheSorter)
{
    const OrderCase &c = GetParam();
    const QLocale locale(QString::fromLatin1(c.locale));
    LanguageDatabase database;
    c.fill(database);
    Identifier identifier;
    identifier.refresh(database, locale, RankingMethod::Distance);
    ASSERT_TRUE(identifier.isCurrent(database, locale, RankingMethod::Distance));
    Identifier::Buffers buffers;
    // a reader that shows a few languages gets the same few: the closest
    // one, two, or twenty (more than are picked in one pass, fewer than all)
    // and one that reads no score gets them as computed
    Identifier::Buffers fewShown[4];
    fewShown[0].rules.alternatives = 0;
    fewShown[1].rules.alternatives = 1;
    fewShown[2].rules.alternatives = 19;
    fewShown[3].rules.alternatives = 2;
    fewShown[3].rules.scoresRead = false;
    Sorter sorter(locale);
    Identification shared;
    Identification few;
    for (const QString &text : TextsToRank(c.prefixStep)) {
        const Ranked literal = RankLiterally(text, database, sorter);
        identifier.rank(text, buffers, shared);
        ASSERT_EQ(CodesOf(shared), literal.codes) << text.toStdString();
        ASSERT_EQ(shared.positions, literal.positions) << text.toStdString();
        ASSERT_EQ(Printed(shared.scores, locale), Printed(literal.distances, locale)) << text.toStdString();
        for (size_t i = 0; i < shared.scores.size(); ++i)
            ASSERT_LE(std::abs(shared.scores[i] - literal.distances[i]), 1e-12) << text.toStdString();
        for (Identifier::Buffers &shown : fewShown) {
            identifier.rank(text, shown, few);
            const size_t carried = std::min(size_t(shown.rules.alternatives) + 1, shared.positions.size());
            ASSERT_EQ(few.positions,
                      std::vector<int>(shared.positions.begin(), shared.positions.begin() + std::ptrdiff_t(carried)))
                << text.toStdString();
            ASSERT_EQ(CodesOf(few), CodesOf(shared).mid(0, qsizetype(carried))) << text.toStdString();
            ASSERT_EQ(few.scores.size(), carried) << text.toStdString();
            for (size_t i = 0; i < carried; ++i) {
                if (shown.rules.scoresRead) {
                    ASSERT_EQ(few.scores[i], shared.scores[i]) << text.toStdString();
                } else {
                    ASSERT_LE(std::abs(few.scores[i] - shared.scores[i]), 1e-12) << text.toStdString();
                }
            }
        }
    }
}

// The collators really disagree on the tie codes, so the rows test the order
// of ties and not only the numbers.
TEST(IdentifierOrders, LocalesOrderTheTieCodesDifferently)
{
    LanguageDatabase database;
    FillTies(database);
    QStringList orders;
    for (const char *name : {"C", "cs_CZ", "de_DE", "sv_SE"})
        orders.append(RankAfresh(QStringLiteral("q"), database, QLocale(QString::fromLatin1(name))).codes.join(u' '));
    orders.removeDuplicates();
    EXPECT_GE(orders.size(), 3) << orders.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, IdentifierOrder,
                         testing::Values(OrderCase{"TiesInC", "C", FillTies, 3},
                                         OrderCase{"TiesInCzech", "cs_CZ", FillTies, 3},
                                         OrderCase{"TiesInGerman", "de_DE", FillTies, 3},
                                         OrderCase{"TiesInSwedish", "sv_SE", FillTies, 3},
                                         OrderCase{"StarterInC", "C", FillStarter, 0},
                                         OrderCase{"StarterInCzech", "cs_CZ", FillStarter, 0},
                                         OrderCase{"StarterInGerman", "de_DE", FillStarter, 0},
                                         OrderCase{"StarterInSwedish", "sv_SE", FillStarter, 0}),
                         [](const testing::TestParamInfo<OrderCase> &info) { return info.param.name; });

// Threads ranking with one identifier, each with its own buffers, give what
// one thread gives.
TEST(IdentifierOrders, ThreadsShareOneIdentifier)
{
    LanguageDatabase database;
    FillStarter(database);
    const QLocale locale(QStringLiteral("cs_CZ"));
    Identifier identifier;
    identifier.refresh(database, locale, RankingMethod::Distance);
    const std::vector<QString> texts = TextsToRank(5);

    std::vector<QStringList> expected;
    for (const QString &text : texts)
        expected.push_back(CodesOf(identifier.rank(text)));

    constexpr int Threads = 4;
    std::vector<std::vector<QStringList>> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            Identifier::Buffers own;
            Identification identification;
            for (int round = 0; round < 3; ++round) {
                for (size_t i = 0; i < texts.size(); ++i) {
                    identifier.rank(texts[(i + size_t(t)) % texts.size()], own, identification);
                    const QStringList codes = CodesOf(identification);
                    if (round == 0)
                        results[size_t(t)].push_back(codes);
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(results[size_t(t)].size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(results[size_t(t)][i], expected[(i + size_t(t)) % texts.size()]) << "thread " << t;
    }
}

}  // namespace
}  // namespace quendra
