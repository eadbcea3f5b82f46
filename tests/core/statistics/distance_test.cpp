/*
 * Pins ProfileDistance, the root of the summed squared differences of relative frequencies, to
 * exact numbers and to the errors it throws. The distances are compared with ==, because the
 * rounding of each term to fifteen digits is part of the result. Inconsistent profiles must raise
 * a ProfileError that names both the problem and the sequence at fault.
 */
#include "core/statistics/distance.h"

#include "casename.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quendra {
namespace {

// nullopt stands for an absent profile and is passed as a null pointer; an empty profile is passed
// as an object. Both must count as having no frequencies.
struct DistanceCase : NamedCase {
    std::optional<FrequencyProfile> first;
    std::optional<FrequencyProfile> second;
    double expected;
};

// Against WorkedQ the frequencies are a 3/4 to 1/2, b 1/4 to 0 and c 0 to 1/2. The squares 0.0625,
// 0.0625 and 0.25 add up to 0.375, whose root is 0.6123724356957945.
const FrequencyProfile WorkedP = ProfileOf(4, {{"a", 3}, {"b", 1}});
const FrequencyProfile WorkedQ = ProfileOf(2, {{"a", 1}, {"c", 1}});
const FrequencyProfile Abba = ProfileOf(13, {{"a", 2}, {"b", 2}, {"_a", 1}, {"ab", 1}, {"bb", 1}, {"ba", 1},
                                             {"a_", 1}, {"_ab", 1}, {"abb", 1}, {"bba", 1}, {"ba_", 1}});

const DistanceCase DistanceCases[] = {
    {"identical profiles", Abba, Abba, 0.0},
    {"two empty profiles", ProfileOf(0, {}), ProfileOf(0, {}), 0.0},
    {"two absent profiles", std::nullopt, std::nullopt, 0.0},
    {"empty first, CorpusSize 0", ProfileOf(0, {}), ProfileOf(2, {{"a", 1}, {"b", 1}}), std::sqrt(0.5)},
    {"absent first", std::nullopt, ProfileOf(2, {{"a", 1}, {"b", 1}}), std::sqrt(0.5)},
    {"one entry each, different sequences", ProfileOf(1, {{"a", 1}}), ProfileOf(5, {{"b", 5}}), std::sqrt(2.0)},
    {"worked example", WorkedP, WorkedQ, 0.6123724356957945},
    {"worked example swapped", WorkedQ, WorkedP, 0.6123724356957945},
};

class Distance : public testing::TestWithParam<DistanceCase> {};

TEST_P(Distance, IsTheExpectedOne)
{
    const DistanceCase &c = GetParam();
    EXPECT_EQ(ProfileDistance(c.first ? &*c.first : nullptr, c.second ? &*c.second : nullptr), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ProfileDistance, Distance, testing::ValuesIn(DistanceCases), CaseName());

TEST(FifteenDigits, KeepsFifteenSignificantDigits)
{
    // Both lie close to a half in the sixteenth digit: the first is stored a little below it and
    // goes down to ...794, the second lies above it and goes up to ...548.
    EXPECT_EQ(FifteenDigits(0.6123724356957945), 0.612372435695794);
    EXPECT_EQ(FifteenDigits(std::sqrt(0.5)), 0.707106781186548);
}

TEST(ProfileDistance, EveryTermCarriesFifteenDigits)
{
    // a: 1/3 is written as 0.333333333333333, so its difference to 1 is
    // 0.666666666666667; b stands alone with 2/3, written the same way.
    const FrequencyProfile first = ProfileOf(3, {{"a", 1}, {"b", 2}});
    const FrequencyProfile second = ProfileOf(1, {{"a", 1}});
    const double written = 0.666666666666667;
    const double distance = ProfileDistance(&first, &second);
    EXPECT_EQ(distance, std::sqrt(written * written + written * written));
    // Makes sure that the unrounded formula gives another double; otherwise the check above could
    // not tell whether the terms were rounded.
    EXPECT_NE(distance, std::sqrt(2 * (2.0 / 3) * (2.0 / 3)));
}

struct FailureCase : NamedCase {
    FrequencyProfile first;
    FrequencyProfile second;
    ProfileProblem problem;
    QString sequence;
};

const FrequencyProfile Fine = ProfileOf(2, {{"a", 1}, {"b", 1}});

// In the duplicate rows CorpusSize equals the sum of the counts, so the repeated sequence is the
// only inconsistency of that profile.
const FailureCase FailureCases[] = {
    {"first has entries and CorpusSize 0", ProfileOf(0, {{"a", 1}}), Fine, ProfileProblem::ZeroCorpusSize, "a"},
    {"second has entries and CorpusSize 0", Fine, ProfileOf(0, {{"c", 1}}), ProfileProblem::ZeroCorpusSize, "c"},
    {"duplicate in the second", Fine, ProfileOf(3, {{"x", 1}, {"y", 1}, {"x", 1}}), ProfileProblem::DuplicateSequence,
     "x"},
    {"duplicate in the first", ProfileOf(3, {{"x", 1}, {"y", 1}, {"x", 1}}), Fine, ProfileProblem::DuplicateSequence,
     "x"},
    // The index of the second profile is built before any distance is formed.
    {"duplicate in the second before CorpusSize 0 in the first", ProfileOf(0, {{"a", 1}}),
     ProfileOf(2, {{"b", 1}, {"b", 1}}), ProfileProblem::DuplicateSequence, "b"},
};

class InconsistentProfiles : public testing::TestWithParam<FailureCase> {};

TEST_P(InconsistentProfiles, Fail)
{
    const FailureCase &c = GetParam();
    try {
        ProfileDistance(&c.first, &c.second);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), c.problem);
        EXPECT_EQ(error.sequence(), c.sequence);
    }
}

INSTANTIATE_TEST_SUITE_P(ProfileDistance, InconsistentProfiles, testing::ValuesIn(FailureCases), CaseName());

}  // namespace
}  // namespace quendra
