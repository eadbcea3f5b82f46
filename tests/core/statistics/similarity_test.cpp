/*
 * Checks the pairwise distance matrix of language profiles and what is built on it: an order that
 * puts close languages side by side, a map of the usable languages, a kept copy of that map, and
 * shades. The matrix is held against ProfileDistance, called pair by pair, with exact equality of
 * doubles, so another way of working it out may not change even the last bit. The map tests fill a
 * LanguageDatabase from XML or by training and compare the kept map with a fresh one after each
 * change. The order and shade tests use hand-written numbers, so they don't depend on profiles.
 */
#include "core/statistics/similarity.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/statisticslist.h"

#include "casename.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quendra {
namespace {

using Profiles = std::vector<std::optional<FrequencyProfile>>;

// Every cell is the compare's distance with the earlier language first, to the
// last bit, and the index the browsing screen shows for it.
void ExpectCompareDistances(const Profiles &profiles, const SimilarityMatrix &matrix)
{
    // The size is asserted first because the loops below read a cell for every pair of profiles;
    // with a smaller matrix they would read past its end.
    ASSERT_EQ(matrix.size(), int(profiles.size()));
    // ProfileDistance takes a pointer, with null for a language never trained. The pointers lead
    // into profiles itself, so they hold as long as the caller's vector does.
    const auto at = [&](size_t i) { return profiles[i] ? &*profiles[i] : nullptr; };
    for (size_t i = 0; i < profiles.size(); ++i) {
        EXPECT_EQ(matrix.distance(int(i), int(i)), 0.0) << i;
        // Starting at i + 1 visits each pair once with the earlier language first. The mirrored
        // cell must hold the same double, not a second result with the arguments swapped, which
        // might differ in the last bit.
        for (size_t j = i + 1; j < profiles.size(); ++j) {
            const double expected = ProfileDistance(at(i), at(j));
            EXPECT_EQ(matrix.distance(int(i), int(j)), expected) << i << ", " << j;
            EXPECT_EQ(matrix.distance(int(j), int(i)), expected) << j << ", " << i;
            EXPECT_EQ(matrix.index(int(i), int(j)), SimilarityIndex(expected)) << i << ", " << j;
        }
    }
}

// Texts that share some n-grams and not others, a language never trained and
// one trained on nothing, and the design's worked example.
Profiles SmallProfiles()
{
    // The tests name cells by these positions: 2 is never trained, 4 is trained on nothing, 5 and
    // 6 are the worked example. Add new profiles at the end, or the indexes asked for below will
    // mean other pairs.
    return {
        ProfileOfText(QStringLiteral("the old harbour town wakes up slowly in winter")),
        ProfileOfText(QStringLiteral("staré přístavní město se v zimě probouzí pomalu")),
        std::nullopt,
        ProfileOfText(QStringLiteral("la malnova havenurbo vekiĝas malrapide vintre")),
        ProfileOf(0, {}),
        ProfileOf(4, {{"a", 3}, {"b", 1}}),
        ProfileOf(2, {{"a", 1}, {"c", 1}}),
        ProfileOfText(QStringLiteral("the old town of the harbour wakes slowly")),
    };
}

TEST(SimilarityMatrix, HoldsTheCompareDistanceOfEveryPair)
{
    const Profiles profiles = SmallProfiles();
    const SimilarityMatrix matrix = SimilarityMatrixOf(profiles);
    ExpectCompareDistances(profiles, matrix);
    // Shares are 0.75 a and 0.25 b against 0.5 a and 0.5 c. The squared differences are 0.0625,
    // 0.0625 and 0.25, their sum is 0.375, its root is about 0.612, and a hundred times that
    // rounds to 61.
    EXPECT_EQ(matrix.index(5, 6), 61);  // the worked example
    // Neither language has a share of anything, so no difference adds to the sum, and the two
    // count as identical although one has a profile and the other has none.
    EXPECT_EQ(matrix.index(2, 4), 0);   // never trained and trained on nothing
}

TEST(SimilarityMatrix, IsTheSameOnManyThreads)
{
    const Profiles profiles = SmallProfiles();
    const SimilarityMatrix one = SimilarityMatrixOf(profiles, 1);
    const SimilarityMatrix many = SimilarityMatrixOf(profiles, 4);
    // Compared without a tolerance: splitting the pairs among threads must not change any cell, so
    // the result can't depend on how the work was shared out.
    for (int i = 0; i < one.size(); ++i) {
        for (int j = 0; j < one.size(); ++j)
            EXPECT_EQ(one.distance(i, j), many.distance(i, j)) << i << ", " << j;
    }
}

TEST(SimilarityMatrix, OfTheStarterDatabaseHoldsTheCompareDistances)
{
    LanguageDatabase database;
    ASSERT_EQ(database.readFile(QStringLiteral(QUENDRA_STARTER_DATABASE)).outcome, LoadReport::Outcome::Loaded);
    Profiles profiles;
    // Pushed in database order, so that row i of the matrix and element i of the vector speak of
    // the same language.
    for (int position = 0; position < database.languageCount(); ++position)
        profiles.push_back(database.storedProfile(position));
    ExpectCompareDistances(profiles, StoredSimilarity(database));
}

TEST(SimilarityMatrix, HasNoCellsWithoutLanguagesAndOneForOne)
{
    // Zero and one language are the sizes without a single pair. The order must then be empty or
    // just {0}, and the closest and farthest index, which have no pair to come from, are 0.
    EXPECT_EQ(SimilarityMatrixOf(Profiles{}).size(), 0);
    EXPECT_TRUE(SimilarityOrder(SimilarityMatrixOf(Profiles{})).empty());
    const SimilarityMatrix one = SimilarityMatrixOf(Profiles{ProfileOf(1, {{"a", 1}})});
    EXPECT_EQ(one.distance(0, 0), 0.0);
    EXPECT_EQ(SimilarityOrder(one), std::vector<int>{0});
    EXPECT_EQ(one.closestIndex(), 0);
    EXPECT_EQ(one.farthestIndex(), 0);
}

TEST(SimilarityMatrix, MapOfTheUsableLanguagesLeavesOutTheOthers)
{
    // Makes a language whose code is also its native name. The frequencies go in as raw XML, so a
    // case can leave them out or break them.
    const auto language = [](const char *code, const char *frequencies) {
        return QByteArray("<Language Code=\"") + code + "\"><Description><NativeName>" + code
               + "</NativeName></Description><Statistics>" + frequencies + "</Statistics></Language>";
    };
    LanguageDatabase database;
    // The five languages stand at positions 0 to 4. "zer" has an entry but a CorpusSize of 0, and
    // "nan" has a Value that is no number. The document still loads, so such profiles have to be
    // dealt with later, when the map is made.
    ASSERT_EQ(database.loadXml("<Languages>"
                               + language("one", "<Frequencies CorpusSize=\"4\"><Frequency Sequence=\"a\" Value=\"3\"/>"
                                                 "<Frequency Sequence=\"b\" Value=\"1\"/></Frequencies>")
                               + language("zer", "<Frequencies CorpusSize=\"0\"><Frequency Sequence=\"a\" Value=\"1\"/></Frequencies>")
                               + language("new", "")
                               + language("nan", "<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"a\" Value=\"x\"/></Frequencies>")
                               + language("two", "<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"a\" Value=\"1\"/>"
                                                 "<Frequency Sequence=\"c\" Value=\"1\"/></Frequencies>")
                               + "</Languages>")
                  .outcome,
              LoadReport::Outcome::Loaded);
    const LanguageMap map = MapOfUsableLanguages(database);
    // Positions 1 and 3 are left out because their profiles are faulty. Position 2, "new", stays:
    // having no profile is not a fault.
    EXPECT_EQ(map.positions, (std::vector<int>{0, 2, 4}));
    ASSERT_EQ(map.matrix.size(), 3);
    // Rows of the matrix are places in map.positions, not database positions. Row 2 is therefore
    // "two", which stands at 4 in the database.
    EXPECT_EQ(map.matrix.index(0, 2), 61);  // the worked example
    // Kept in a local because ProfileDistance is given a pointer into it. Row 1 of the map is
    // "new", which has no profile, hence the null.
    const auto first = database.storedProfile(0);
    EXPECT_EQ(map.matrix.distance(0, 1), ProfileDistance(&*first, nullptr));
    EXPECT_EQ(map.order.size(), 3u);
}

// The kept map is the one worked out from the database as it is now, cell
// for cell, whatever changed since it was made.
void ExpectMapOfNow(KeptLanguageMap &kept, const LanguageDatabase &database, const char *after)
{
    // Puts the name of the step into each failure message, since one test calls this helper after
    // several different changes.
    SCOPED_TRACE(after);
    const LanguageMap &map = kept.of(database);
    // Worked out from scratch on each call, so it can't share a stale result with the kept map.
    const LanguageMap now = MapOfUsableLanguages(database);
    EXPECT_EQ(map.positions, now.positions);
    EXPECT_EQ(map.order, now.order);
    // The loops take their bounds from the fresh matrix, so the sizes must agree before cells of
    // the kept one are read.
    ASSERT_EQ(map.matrix.size(), now.matrix.size());
    for (int i = 0; i < now.matrix.size(); ++i) {
        for (int j = 0; j < now.matrix.size(); ++j)
            EXPECT_EQ(map.matrix.distance(i, j), now.matrix.distance(i, j)) << i << ", " << j;
    }
}

TEST(KeptLanguageMap, IsWorkedOutAgainWhenALanguageOrItsProfileChanges)
{
    LanguageDatabase database;
    // Appends a language and trains it at the position appendLanguage returns. The text goes
    // through fromUtf8 because it holds letters outside Latin-1, while the codes are plain ASCII.
    const auto add = [&](const char *code, const char *text) {
        const int position = database.appendLanguage({QString::fromLatin1(code), QString::fromLatin1(code), {}});
        database.mergeIntoStoredProfile(position, ProfileOfText(QString::fromUtf8(text)));
    };
    add("eng", "the old harbour town wakes up slowly in winter");
    add("ces", "staré přístavní město se v zimě probouzí pomalu");
    add("epo", "la malnova havenurbo vekiĝas malrapide vintre");
    KeptLanguageMap kept;
    ExpectMapOfNow(kept, database, "the first opening");
    // Copied out as a number, because the kept map is worked out again after the training below
    // and the old distance would be gone by then.
    const double before = kept.of(database).matrix.distance(0, 2);
    ExpectMapOfNow(kept, database, "nothing changed");

    database.mergeIntoStoredProfile(0, ProfileOfText(QStringLiteral("la vintro venas al la urbo")));
    // Proves that the training really moves this cell. Without it, the comparison with a fresh map
    // could pass on two maps that never changed.
    EXPECT_NE(kept.of(database).matrix.distance(0, 2), before);
    ExpectMapOfNow(kept, database, "training");

    add("slk", "staré prístavné mesto sa v zime prebúdza pomaly");
    ASSERT_EQ(kept.of(database).positions.size(), 4u);
    ExpectMapOfNow(kept, database, "a language added");

    // The languages behind the removed one move up by a position, so a map kept from before would
    // have the wrong number of rows and wrong positions.
    database.removeLanguage(1);
    ASSERT_EQ(kept.of(database).positions.size(), 3u);
    ExpectMapOfNow(kept, database, "a language removed");

    // Another document read into the same database.
    ASSERT_EQ(database.loadXml("<Languages><Language Code=\"one\"><Description><NativeName>one</NativeName>"
                               "</Description><Statistics><Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" "
                               "Value=\"1\"/></Frequencies></Statistics></Language></Languages>")
                  .outcome,
              LoadReport::Outcome::Loaded);
    ExpectMapOfNow(kept, database, "another document");
}

struct BadProfileCase : NamedCase {
    FrequencyProfile profile;
    ProfileProblem problem;
};

// Both faults sit in the profile itself. A corpus size of 0 is a fault only together with entries;
// SmallProfiles has the same size with no entries, and that one is accepted.
const BadProfileCase BadProfileCases[] = {
    {"duplicate sequence", ProfileOf(3, {{"a", 1}, {"b", 1}, {"a", 1}}), ProfileProblem::DuplicateSequence},
    {"entries and CorpusSize 0", ProfileOf(0, {{"a", 1}}), ProfileProblem::ZeroCorpusSize},
};

class BadProfile : public testing::TestWithParam<BadProfileCase> {};

// As the compare does with either language of a pair, naming the language.
TEST_P(BadProfile, FailsNamingItsLanguage)
{
    // The faulty profile stands at 2, behind a sound one and one never trained. The expected
    // position 2 shows that the untrained language is counted too.
    const Profiles profiles{ProfileOf(1, {{"a", 1}}), std::nullopt, GetParam().profile, ProfileOf(1, {{"b", 1}})};
    try {
        SimilarityMatrixOf(profiles);
        // Fails the test when nothing is thrown; without it, a matrix that accepted the profile
        // would pass unnoticed.
        FAIL() << "no error";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), GetParam().problem);
        EXPECT_EQ(error.languagePosition(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(SimilarityMatrix, BadProfile, testing::ValuesIn(BadProfileCases), CaseName());

// A matrix of given distances, for the order alone.
SimilarityMatrix MatrixOf(const std::vector<std::vector<double>> &distances)
{
    // Reads the distances above the diagonal. The lower half of the tables below is there for
    // readability and has no effect, so a change to a distance must be made in the upper half.
    SimilarityMatrix matrix(int(distances.size()));
    for (size_t i = 0; i < distances.size(); ++i) {
        for (size_t j = i + 1; j < distances.size(); ++j)
            matrix.set(int(i), int(j), distances[i][j]);
    }
    return matrix;
}

// Where each position stands in the order.
std::vector<int> PlacesIn(const std::vector<int> &order)
{
    // Turns the order round: {2, 0, 1} gives {1, 2, 0}, as position 0 stands at place 1. The order
    // must hold each position from 0 to its size less one exactly once, since its values are used
    // as subscripts.
    std::vector<int> places(order.size(), -1);
    for (size_t place = 0; place < order.size(); ++place)
        places[size_t(order[place])] = int(place);
    return places;
}

TEST(SimilarityOrder, PutsEachGroupTogether)
{
    // Two families mixed in database order: 0, 2, 4 close to one another, and 1, 3, 5.
    const SimilarityMatrix matrix = MatrixOf({
        {0, .9, .2, .9, .25, .95},
        {.9, 0, .9, .1, .9, .3},
        {.2, .9, 0, .85, .15, .9},
        {.9, .1, .85, 0, .9, .35},
        {.25, .9, .15, .9, 0, .6},
        {.95, .3, .9, .35, .6, 0},
    });
    const std::vector<int> order = SimilarityOrder(matrix);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Asserted before PlacesIn is called, which relies on the order being a permutation of the six
    // positions.
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    const std::vector<int> places = PlacesIn(order);
    // Members of a group have distinct places, so they are side by side exactly when the span from
    // first to last is the group's size less one. Three members at places 3, 4 and 5 give 5 - 3 =
    // 2.
    const auto together = [&](std::vector<int> group) {
        std::vector<int> at;
        for (int position : group)
            at.push_back(places[size_t(position)]);
        return *std::max_element(at.begin(), at.end()) - *std::min_element(at.begin(), at.end()) == int(group.size()) - 1;
    };
    // Taken together, the checks leave 0, 2, 4, 5 followed by 1 and 3 in either order, or the
    // reverse of such a row. The test doesn't tie the order to one direction.
    EXPECT_TRUE(together({0, 2, 4})) << testing::PrintToString(order);
    EXPECT_TRUE(together({1, 3, 5})) << testing::PrintToString(order);
    EXPECT_TRUE(together({2, 4})) << testing::PrintToString(order);
    EXPECT_TRUE(together({1, 3})) << testing::PrintToString(order);
    // The families meet where they are closest, 4 beside 5.
    EXPECT_TRUE(together({4, 5})) << testing::PrintToString(order);
}

TEST(SimilarityOrder, LeavesEqualDistancesInDatabaseOrder)
{
    // With six equal distances nothing favours one pair over another, so the result rests on how
    // ties are broken. It must be stable, or rows could change places for no visible reason.
    const SimilarityMatrix matrix = MatrixOf({{0, .5, .5, .5}, {.5, 0, .5, .5}, {.5, .5, 0, .5}, {.5, .5, .5, 0}});
    EXPECT_EQ(SimilarityOrder(matrix), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SimilarityShade, RunsFromDarkAtTheClosestToLightAtTheFarthest)
{
    // The arguments are the index to shade, then the closest and the farthest index. 50 lies
    // halfway between 20 and 80.
    const ShadeColour closest = SimilarityShade(20, 20, 80);
    const ShadeColour farthest = SimilarityShade(80, 20, 80);
    const ShadeColour middle = SimilarityShade(50, 20, 80);
    // The sum of the channels is enough to rank the shades, and it leaves the actual colours free
    // to change.
    const auto lightness = [](ShadeColour c) { return c.red + c.green + c.blue; };
    EXPECT_LT(lightness(closest), lightness(middle));
    EXPECT_LT(lightness(middle), lightness(farthest));
    // Indexes outside the range take the shade of the nearer end. The diagonal's 0 can lie below
    // the closest pair, as it is not a pair itself.
    EXPECT_EQ(SimilarityShade(0, 20, 80), closest);  // a language with itself
    EXPECT_EQ(SimilarityShade(141, 20, 80), farthest);
    // Closest and farthest are equal here, so the range has no width to divide by, and the dark
    // end is expected.
    EXPECT_EQ(SimilarityShade(7, 7, 7), closest);  // all pairs alike
}

}  // namespace
}  // namespace quendra
