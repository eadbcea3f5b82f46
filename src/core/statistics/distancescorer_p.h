#pragma once

#include "core/statistics/scorer.h"
#include "core/statistics/storedindex_p.h"

#include <memory>
#include <optional>
#include <utility>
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
    // For a language whose distance is taken entry by entry.
    std::vector<std::pair<NGramKey, quint32>> textPlaces;  // the text's keys, sorted, with their places
    std::vector<double> heldFrequencies;                   // per text n-gram: the language's, as written
    std::vector<quint8> held;                              // per text n-gram: whether the language holds it
    std::vector<double> otherSquares;                      // of the language's n-grams the text lacks
};

// ProfileDistance(ProfileOfCounts(text), the stored profile at position) to
// the last bit, from the index: where the Sequences no text n-gram can equal
// add nothing (Value 0), the n-grams it keeps are the whole profile, in its
// order. nullopt for any other profile.
std::optional<double> DistanceThroughIndex(const NGramCounts &text, const StoredIndex &index, size_t position,
                                           DistanceRoom &room);

// database is the one the index was brought up to date with. A language
// marked in leftOut (per position, where given) gets 0 instead.
void DistanceScores(const NGramCounts &text, const StoredIndex &index, const LanguageDatabase &database,
                    DistanceRoom &room, std::vector<double> &distances, const quint8 *leftOut = nullptr);

// Its row in the scorer table.
std::unique_ptr<ScorerData> PrepareDistance(const StoredIndex &index);
void ScoreDistance(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                   std::vector<double> &confidences);

}  // namespace quendra
