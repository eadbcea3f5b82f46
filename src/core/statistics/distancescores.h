#pragma once

#include "core/statistics/ngramcounting.h"
#include "core/statistics/rankingcache.h"

#include <span>
#include <vector>

namespace quendra {

class LanguageDatabase;

// The stage "scores per language" of a ranking. A scorer takes the text's
// n-gram counts (counted once per text) and the cache's postings, and writes
// one score per language position, the closest language smallest; the order
// stage takes those scores. The cache is shared and read only; whatever a
// scorer writes lives in buffers of its own that the caller keeps, one set
// per thread. A second scorer is another function of this shape over the same
// counts and postings (Posting::count and RankingCache::corpusSize give every
// stored relative frequency), with its own buffers beside these in
// RankingBuffers.

// What DistanceScores writes, kept between texts.
struct DistanceBuffers {
    FoundEntries found;
    std::vector<quint64> sharedCounts;  // per language (and row entry): Σ text count × stored count
};

// ProfileDistance(text profile, stored profile) for every language of the
// cache, within 1e-12 and with the same six-decimal sort entry: from exact
// whole-number sums of the counts, and by ProfileDistance itself for the few
// languages where that cannot be certain. database is the one the cache was
// brought up to date with.
void DistanceScores(const NGramCounts &text, const RankingCache &cache, const LanguageDatabase &database,
                    DistanceBuffers &buffers, std::vector<double> &distances);

}  // namespace quendra
