#include "core/statistics/likelihood.h"

#include "core/statistics/rowsums_p.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quendra {

namespace {

float GainOf(qint32 count)
{
    return float(std::log1p(double(std::max(count, 0)) / LikelihoodModel::Smoothing));
}

// Remembered for the small counts most n-grams have, so that filling the
// ranking cache does not pay a logarithm for each of them.
struct SmallGains {
    SmallGains()
    {
        for (size_t count = 0; count < known.size(); ++count)
            known[count] = GainOf(qint32(count));
    }
    std::array<float, 4096> known;
};

}  // namespace

float LikelihoodGain(qint32 count)
{
    static const SmallGains small;
    return count >= 0 && size_t(count) < small.known.size() ? small.known[size_t(count)] : GainOf(count);
}

// With text counts c_g adding up to n and a language's Value v_g and
// CorpusSize N, Z = N + Smoothing × UnseenAllowance:
//     score = −(1/n) Σ c_g log((v_g + Smoothing) / Z)
//           = log(Z / Smoothing) − (1/n) Σ c_g LikelihoodGain(v_g),
// the last sum over the n-grams the language holds.
void LikelihoodScores(const NGramCounts &text, const RankingCache &cache, LikelihoodBuffers &buffers,
                      std::vector<double> &scores)
{
    const size_t languageCount = cache.languageCount();
    scores.assign(languageCount, 0.0);
    if (text.corpusSize <= 0)
        return;
    std::vector<double> &sums = buffers.gains;
    sums.assign(cache.rowWidth(), 0.0);
    const auto weight = [](qint32 count, const RankingCache::Gain &gain) { return double(count) * double(gain.gain); };
    if (GainSumsExact(text.corpusSize)) {
        FindEntries(text.ngrams, cache, buffers.found);
        AddOverPostings(buffers.found.postings, cache.gains(), sums.data(), weight);
        AddGainRows(buffers.found.rows, cache, sums.data());
        for (const FoundOne &one : buffers.found.ones)
            sums[one.language] += double(one.count) * double(LikelihoodGain(one.stored));
    } else {
        // Rounded adds, each language's in the order of the text's n-grams;
        // a row adds 0 for the languages that lack its n-gram, which leaves
        // their sums as they are.
        for (const NGramCount &ngram : text.ngrams) {
            const RankingCache::EntryPlace *place = cache.find(ngram.key);
            if (!place)
                continue;
            if (place->isRow()) {
                const float *row = cache.gainRow(place->row());
                for (size_t position = 0; position < languageCount; ++position)
                    sums[position] += double(ngram.count) * double(row[position]);
            } else if (place->isOne()) {
                sums[place->language()] += double(ngram.count) * double(LikelihoodGain(place->count()));
            } else {
                for (quint32 i = place->begin; i < place->end; ++i)
                    sums[cache.gains()[i].language] += weight(ngram.count, cache.gains()[i]);
            }
        }
    }
    // log(Z / Smoothing) per language, worked out again only where its
    // CorpusSize changed since the last text.
    buffers.baseCorpusSizes.resize(languageCount, -1);
    buffers.bases.resize(languageCount);
    const double occurrences = double(text.corpusSize);
    for (size_t position = 0; position < languageCount; ++position) {
        const qint32 corpusSize = std::max(cache.corpusSize(position), 0);
        if (buffers.baseCorpusSizes[position] != corpusSize) {
            const double z = double(corpusSize) + LikelihoodModel::Smoothing * LikelihoodModel::UnseenAllowance;
            buffers.bases[position] = std::log(z / LikelihoodModel::Smoothing);
            buffers.baseCorpusSizes[position] = corpusSize;
        }
        // Each n-gram's term is at most the base; the clamp only keeps
        // rounding from giving a score below 0.
        scores[position] = std::max(buffers.bases[position] - sums[position] / occurrences, 0.0);
    }
}

void LikelihoodConfidences(std::span<const double> scores, qint64 occurrences, std::vector<double> &confidences)
{
    confidences.assign(scores.size(), 0.0);
    if (scores.empty())
        return;
    const double best = *std::min_element(scores.begin(), scores.end());
    const double scale = double(std::max<qint64>(occurrences, 0)) / LikelihoodModel::Temperature;
    double sum = 0.0;
    for (size_t i = 0; i < scores.size(); ++i) {
        confidences[i] = std::exp(-(scores[i] - best) * scale);
        sum += confidences[i];
    }
    // The best language contributes 1, so sum ≥ 1.
    for (double &confidence : confidences)
        confidence /= sum;
}

}  // namespace quendra
