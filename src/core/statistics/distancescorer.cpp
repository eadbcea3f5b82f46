#include "core/statistics/distancescorer_p.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/rowsums_p.h"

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

// With counts p_s and q_s of the text and a language and their CorpusSizes P
// and Q: d² = Σ p_s² / P² + Σ q_s² / Q² − 2 Σ p_s q_s / (P Q). The three sums
// are whole numbers, exact in 64 bits: the text's counts add up to P, so
// Σ p_s q_s ≤ P × (largest count) < 2^62, and Σ p_s² ≤ P².
// ProfileDistance adds the squares of the text's differences in its order,
// then those of the language's entries that the text lacks, in document
// order. An entry with a count of 0 adds nothing either way: its frequency
// is written as 0, and shared or not the text's difference is its own
// frequency rounded to fifteen digits.
double ExactDistance(const NGramCounts &text, const NGramTable<bool> &textKeys, const StoredIndex &index,
                     size_t position)
{
    const double textSize = double(text.corpusSize);
    const double storedSize = double(index.corpusSize(position));
    double sum = 0.0;
    for (const NGramCount &ngram : text.ngrams) {
        const double frequency = double(ngram.count) / textSize;
        const qint32 stored = index.storedCount(ngram.key, position);
        const double difference = stored > 0
                                      ? std::abs(FifteenDigits(frequency) - FifteenDigits(double(stored) / storedSize))
                                      : frequency;
        const double written = FifteenDigits(difference);
        sum += written * written;
    }
    const std::span<const NGramKey> keys = index.keys(position);
    const std::span<const qint32> counts = index.counts(position);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (counts[i] <= 0 || textKeys.find(keys[i]))
            continue;
        const double written = FifteenDigits(double(counts[i]) / storedSize);
        sum += written * written;
    }
    return std::sqrt(sum);
}

void TextKeysOf(const NGramCounts &text, NGramTable<bool> &textKeys)
{
    textKeys.reset(text.ngrams.size());
    bool inserted = false;
    for (const NGramCount &ngram : text.ngrams)
        textKeys.findOrInsert(ngram.key, inserted) = true;
}

void DistanceScores(const NGramCounts &text, const StoredIndex &index, const LanguageDatabase *database,
                    DistanceRoom &room, std::vector<double> &distances, const quint8 *leftOut,
                    const StoredEntryPlace *const *places)
{
    const size_t languageCount = index.languageCount();
    std::vector<quint64> &shared = room.sharedCounts;
    shared.assign(index.rowWidth(), 0);
    const quint64 textSquares = FindEntries<true>(text.ngrams, index, room.found, places);
    AddOverPostings(room.found.postings, index.postings(), shared.data(),
                    [](qint32 count, const Posting &posting) { return quint64(count) * quint64(posting.count); });
    AddCountRows(room.found.rows, text.corpusSize, index, shared.data());
    for (const FoundOne &one : room.found.ones)
        shared[one.language] += quint64(one.count) * quint64(one.stored);

    const double p = text.corpusSize > 0 ? double(textSquares) / SquareOf(text.corpusSize) : 0.0;
    std::optional<FrequencyProfile> textProfile;
    bool textKeysMade = false;
    distances.resize(languageCount);
    for (size_t position = 0; position < languageCount; ++position) {
        const qint32 corpusSize = index.corpusSize(position);
        // Its profile cannot be read, or it is not written in the text's
        // script: the ranking leaves it out.
        if (leftOut ? leftOut[position] : !index.isUsable(position)) {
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
        if (index.holdsWholeProfile(position) || !database) {
            if (!textKeysMade) {
                TextKeysOf(text, room.textKeys);
                textKeysMade = true;
            }
            distances[position] = ExactDistance(text, room.textKeys, index, position);
            continue;
        }
        if (!textProfile)
            textProfile = ProfileOfCounts(text);
        distances[position] = WithLanguagePosition(int(position), [&] {
            const std::optional<FrequencyProfile> stored = database->storedProfile(int(position));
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
                   input.leftOut, input.places);
    confidences.clear();
}

}  // namespace quendra
