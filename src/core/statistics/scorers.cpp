/*
 * Ties each ranking method to its names, flags and scorer functions in one constant table.
 * ScorerOf finds a row by the enum's value alone, which the order checked at compile time makes
 * right.
 */
#include "core/statistics/scorer.h"

#include "core/statistics/distancescorer_p.h"
#include "core/statistics/likelihoodscorer_p.h"

namespace quendra {

namespace {

// One row per method, in the order of RankingMethod.
constexpr Scorer ScorerTable[] = {
    {RankingMethod::Distance, "distance of the relative frequencies", "distance", false, PrepareDistance,
     ScoreDistance, nullptr, nullptr, nullptr},
    {RankingMethod::Likelihood, "likelihood of the n-grams", "likelihood", true, PrepareLikelihood, ScoreLikelihood,
     LikelihoodUnlike, StoredLikelihood, ReadLikelihood, true},
};

// Checks only the rows present: a new method needs its row before ScorerOf is asked for it.
constexpr bool InMethodOrder()
{
    for (size_t i = 0; i < std::size(ScorerTable); ++i) {
        if (size_t(ScorerTable[i].method) != i)
            return false;
    }
    return true;
}
static_assert(InMethodOrder());

}  // namespace

std::span<const Scorer> Scorers()
{
    return ScorerTable;
}

const Scorer &ScorerOf(RankingMethod method)
{
    return ScorerTable[size_t(method)];
}

}  // namespace quendra
