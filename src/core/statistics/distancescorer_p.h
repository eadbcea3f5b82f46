#pragma once

#include "core/statistics/scorer.h"
#include "core/statistics/storedindex_p.h"

#include <memory>
#include <vector>

namespace quendra {

// The distance method's scorer: ProfileDistance(text profile, stored profile)
// for every language of the index, within 1e-12 and with the same six-decimal
// sort entry, from exact whole-number sums of the counts, and by
// ProfileDistance itself for the few languages where that cannot be certain.
// It derives nothing from the index beyond the counts it holds.

// What DistanceScores writes, kept between texts.
struct DistanceRoom : ScorerRoom {
    FoundEntries found;
    std::vector<quint64> sharedCounts;  // per language (and row entry): Σ text count × stored count
    NGramTable<bool> textKeys;          // the text's n-grams, for ExactDistance
};

// ProfileDistance(text profile, stored profile) for a language that holds
// its whole profile in the index (StoredIndex::holdsWholeProfile), from the
// index's counts: the same differences, rounded alike, added in the same
// order. textKeys holds the text's n-grams (TextKeysOf).
double ExactDistance(const NGramCounts &text, const NGramTable<bool> &textKeys, const StoredIndex &index,
                     size_t position);
void TextKeysOf(const NGramCounts &text, NGramTable<bool> &textKeys);

// database is the one the index was brought up to date with; null when
// every language holds its whole profile. A language marked in leftOut (per
// position, where given; it marks every language whose profile cannot be
// used) gets 0 instead. places, where given, are those of the text's
// n-grams (ScoringInput).
void DistanceScores(const NGramCounts &text, const StoredIndex &index, const LanguageDatabase *database,
                    DistanceRoom &room, std::vector<double> &distances, const quint8 *leftOut = nullptr,
                    const StoredEntryPlace *const *places = nullptr);

// Its row in the scorer table.
std::unique_ptr<ScorerData> PrepareDistance(const StoredIndex &index);
void ScoreDistance(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                   std::vector<double> &confidences);

}  // namespace quendra
