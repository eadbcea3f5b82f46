#include "core/statistics/distancescorer_p.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/rowsums_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quendra {

namespace {

double SquareOf(qint64 value)
{
    return double(value) * double(value);
}

}  // namespace

// ProfileDistance's differences in its order: the text's n-grams, then the
// stored ones the text lacks, each written to 15 digits, squared and added in turn.
std::optional<double> DistanceThroughIndex(const NGramCounts &text, const StoredIndex &index, size_t position,
                                           DistanceRoom &room)
{
    const std::optional<quint64> squaredCounts = index.squaredCounts(position);
    const std::span<const NGramKey> keys = index.keys(position);
    const std::span<const qint32> counts = index.counts(position);
    const qint32 corpusSize = index.corpusSize(position);
    if (!squaredCounts || (corpusSize <= 0 && !keys.empty()))
        return std::nullopt;
    quint64 keptSquares = 0;
    for (const qint32 count : counts)
        keptSquares += quint64(count) * quint64(count);
    if (keptSquares != *squaredCounts)
        return std::nullopt;

    const size_t size = text.ngrams.size();
    room.textPlaces.clear();
    for (size_t i = 0; i < size; ++i)
        room.textPlaces.emplace_back(text.ngrams[i].key, quint32(i));
    std::sort(room.textPlaces.begin(), room.textPlaces.end());
    room.held.assign(size, 0);
    room.heldFrequencies.resize(size);
    room.otherSquares.clear();
    for (size_t j = 0; j < keys.size(); ++j) {
        const double frequency = FifteenDigits(double(counts[j]) / double(corpusSize));
        const auto place = std::lower_bound(room.textPlaces.begin(), room.textPlaces.end(), keys[j],
                                            [](const auto &entry, NGramKey key) { return entry.first < key; });
        if (place != room.textPlaces.end() && place->first == keys[j]) {
            room.held[place->second] = 1;
            room.heldFrequencies[place->second] = frequency;
        } else {
            room.otherSquares.push_back(frequency * frequency);
        }
    }
    double sum = 0.0;
    for (size_t i = 0; i < size; ++i) {
        const double frequency = double(text.ngrams[i].count) / double(text.corpusSize);
        const double difference =
            room.held[i] ? std::abs(FifteenDigits(frequency) - room.heldFrequencies[i]) : frequency;
        const double written = FifteenDigits(difference);
        sum += written * written;
    }
    for (const double square : room.otherSquares)
        sum += square;
    return std::sqrt(sum);
}

// With counts p_s and q_s of the text and a language and their CorpusSizes P
// and Q: d² = Σ p_s² / P² + Σ q_s² / Q² − 2 Σ p_s q_s / (P Q). The three sums
// are whole numbers, exact in 64 bits: the text's counts add up to P, so
// Σ p_s q_s ≤ P × (largest count) < 2^62, and Σ p_s² ≤ P².
void DistanceScores(const NGramCounts &text, const StoredIndex &index, const LanguageDatabase &database,
                    DistanceRoom &room, std::vector<double> &distances, const quint8 *leftOut)
{
    const size_t languageCount = index.languageCount();
    std::vector<quint64> &shared = room.sharedCounts;
    shared.assign(index.rowWidth(), 0);
    const quint64 textSquares = FindEntries<true>(text.ngrams, index, room.found);
    AddOverPostings(room.found.postings, index.postings(), shared.data(),
                    [](qint32 count, const Posting &posting) { return quint64(count) * quint64(posting.count); });
    AddCountRows(room.found.rows, text.corpusSize, index, shared.data());
    for (const FoundOne &one : room.found.ones)
        shared[one.language] += quint64(one.count) * quint64(one.stored);

    const double p = text.corpusSize > 0 ? double(textSquares) / SquareOf(text.corpusSize) : 0.0;
    std::optional<FrequencyProfile> textProfile;
    distances.resize(languageCount);
    for (size_t position = 0; position < languageCount; ++position) {
        const qint32 corpusSize = index.corpusSize(position);
        // Its profile cannot be read: the ranking leaves it out.
        if ((leftOut && leftOut[position]) || !index.isUsable(position)) {
            distances[position] = 0.0;
            continue;
        }
        if (index.squaredCounts(position)) {
            const double q = index.squaredShare(position);
            // The sum stays below 2^62: as a signed number, the same value.
            const double s = text.corpusSize > 0 && corpusSize > 0
                                 ? double(qint64(shared[position])) / (double(text.corpusSize) * double(corpusSize))
                                 : 0.0;
            const double distance = std::sqrt(std::max(p + q - 2.0 * s, 0.0));
            // What separates this from ProfileDistance: its rounding of every
            // frequency and difference to 15 digits (at most 2e-14 × √(p + q)
            // in d, whatever d) and the cancellation here, a few units of the
            // last place of p + q in d², that over 2d in d. Trusted while the
            // latter stays below 1e-13.
            const double cancellation = 8.0 * std::numeric_limits<double>::epsilon() * (p + q);
            // Near a six-decimal rounding boundary the sort entry could differ.
            const double scaled = distance * 1e6;
            // scaled is below 2^63 and not negative: truncated, its floor.
            const bool nearBoundary = std::abs(scaled - double(qint64(scaled)) - 0.5) < 1e-5;
            if (cancellation <= 2e-13 * distance && !nearBoundary) {
                distances[position] = distance;
                continue;
            }
        }
        if (const std::optional<double> distance = DistanceThroughIndex(text, index, position, room)) {
            distances[position] = *distance;
            continue;
        }
        if (!textProfile)
            textProfile = ProfileOfCounts(text);
        distances[position] = WithLanguagePosition(int(position), [&] {
            const std::optional<FrequencyProfile> stored = database.storedProfile(int(position));
            return ProfileDistance(&*textProfile, stored ? &*stored : nullptr);
        });
    }
}

std::unique_ptr<ScorerData> PrepareDistance(const StoredIndex &)
{
    return nullptr;
}

void ScoreDistance(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                   std::vector<double> &confidences)
{
    if (!room)
        room = std::make_unique<DistanceRoom>();
    DistanceScores(input.text, input.index, input.database, static_cast<DistanceRoom &>(*room), scores,
                   input.leftOut);
    confidences.clear();
}

}  // namespace quendra
