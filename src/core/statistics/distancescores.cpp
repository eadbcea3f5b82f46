#include "core/statistics/distancescores.h"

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
void DistanceScores(const NGramCounts &text, const RankingCache &cache, const LanguageDatabase &database,
                    DistanceBuffers &buffers, std::vector<double> &distances)
{
    const size_t languageCount = cache.languageCount();
    std::vector<quint64> &shared = buffers.sharedCounts;
    shared.assign(cache.rowWidth(), 0);
    const quint64 textSquares = FindEntries<true>(text.ngrams, cache, buffers.found);
    AddOverPostings(buffers.found.postings, cache.postings(), shared.data(),
                    [](qint32 count, const Posting &posting) { return quint64(count) * quint64(posting.count); });
    AddCountRows(buffers.found.rows, text.corpusSize, cache, shared.data());
    for (const FoundOne &one : buffers.found.ones)
        shared[one.language] += quint64(one.count) * quint64(one.stored);

    const double p = text.corpusSize > 0 ? double(textSquares) / SquareOf(text.corpusSize) : 0.0;
    std::optional<FrequencyProfile> textProfile;
    distances.resize(languageCount);
    for (size_t position = 0; position < languageCount; ++position) {
        const qint32 corpusSize = cache.corpusSize(position);
        if (cache.squaredCounts(position)) {
            const double q = cache.squaredShare(position);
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
        if (!textProfile)
            textProfile = ProfileOfCounts(text);
        distances[position] = WithLanguagePosition(int(position), [&] {
            const std::optional<FrequencyProfile> stored = database.storedProfile(int(position));
            return ProfileDistance(&*textProfile, stored ? &*stored : nullptr);
        });
    }
}

}  // namespace quendra
