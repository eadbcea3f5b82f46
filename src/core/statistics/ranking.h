#pragma once

#include "core/statistics/distancescores.h"
#include "core/statistics/languageorder_p.h"
#include "core/statistics/likelihood.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/rankingcache.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace quendra {

class LanguageDatabase;
class Sorter;

// The result of RankLanguages. Empty (no "Language") when the database holds no language.
struct LanguageRanking {
    bool hasLanguage = false;
    QString language;                 // code of the closest language
    QStringList alternativeLanguages; // the other codes, closest first
    std::vector<int> positions;       // database positions, closest first (language, then alternatives)
    std::vector<double> distances;    // the scores in the same order: distances, or likelihood scores
    std::vector<double> confidences;  // the same order; empty for the distance method
    // The positions, codes, distances and confidences stop after
    // RankingBuffers::shown languages where the ranking was made with buffers.
    qint32 textSize = 0;              // the text's n-gram occurrences: 0 when it holds no letter
};

// How languages are scored: the distance of the relative frequencies, or the
// likelihood of the text's n-grams (likelihood.h), which also gives a
// confidence per language.
enum class RankingMethod { Distance, Likelihood };

// What one ranking writes, stage by stage: kept by whoever ranks many texts
// (one set per thread), so that the buffers are reused.
struct RankingBuffers {
    NGramCounter counter;
    NGramCounts text;
    DistanceBuffers distance;
    LikelihoodBuffers likelihood;
    std::vector<double> scores;       // per language position
    std::vector<double> confidences;  // per language position, likelihood method only
    OrderBuffers order;
    std::vector<int> positions;  // closest first
    // How many of the closest languages the ranking orders and carries: a
    // reader that shows only a few need not pay for ordering the others, nor
    // for their codes and written distances.
    size_t shown = SIZE_MAX;
    // Whether the reader reads the shown languages' scores: when not, they
    // are carried as computed, not as their 15 written digits give them.
    bool scoresRead = true;
};

// A ranking reads top to bottom: the text's letters and words, counted once
// into its 1-, 2- and 3-grams (CountTextNGrams); a score per language from
// those counts and the cache's postings (DistanceScores or LikelihoodScores,
// by the method; either is ordered as a distance); the languages in
// order of their scores (languageorder.h); the codes closest first.

// Orders every language of the database by the distance of its stored profile
// to the profile of text, through the sorter (cleared first, left holding the
// sort entries). Without a cache it computes ProfileDistance for every
// language; with one it brings the cache up to date first. Throws ProfileError
// (with the language position set) when a stored profile is inconsistent.
// The likelihood method always goes through a cache (a temporary one when
// none is given).
LanguageRanking RankLanguages(const QString &text, const LanguageDatabase &database, Sorter &orderList,
                              RankingCache *cache = nullptr, RankingMethod method = RankingMethod::Distance);

// The same ranking, as a sorter of the cache's locale gives it, over a cache
// already brought up to date with database (RankingCache::update): it only
// reads the cache and the database, so that threads may share both, each
// with its own buffers.
LanguageRanking RankLanguages(QStringView text, const LanguageDatabase &database, const RankingCache &cache,
                              RankingBuffers &buffers, RankingMethod method = RankingMethod::Distance);
// The same for a text already counted into buffers.text (a text read in
// pieces, through PieceNGramCounting over buffers.counter).
LanguageRanking RankCountedText(const LanguageDatabase &database, const RankingCache &cache, RankingBuffers &buffers,
                                RankingMethod method = RankingMethod::Distance);
// Both into a ranking kept from text to text, whose lists are refilled
// rather than allocated anew.
void RankLanguages(QStringView text, const LanguageDatabase &database, const RankingCache &cache,
                   RankingBuffers &buffers, RankingMethod method, LanguageRanking &ranking);
void RankCountedText(const LanguageDatabase &database, const RankingCache &cache, RankingBuffers &buffers,
                     RankingMethod method, LanguageRanking &ranking);

}  // namespace quendra
