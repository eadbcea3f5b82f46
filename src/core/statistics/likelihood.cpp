#include "core/statistics/likelihood.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quendra {

namespace {

void prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// log(1 + count / Smoothing): how much more likely a stored n-gram is than an
// unseen one in the same language. Remembered for the small counts most
// n-grams have.
class Gains {
public:
    Gains()
    {
        for (size_t count = 0; count < m_known.size(); ++count)
            m_known[count] = compute(qint32(count));
    }
    double operator()(qint32 count) const
    {
        return size_t(count) < m_known.size() ? m_known[size_t(count)] : compute(count);
    }

private:
    static double compute(qint32 count) { return std::log1p(double(count) / LikelihoodModel::Smoothing); }
    std::array<double, 4096> m_known;
};

const Gains &gains()
{
    static const Gains known;
    return known;
}

}  // namespace

// With text counts c_g adding up to n and a language's Value v_g and
// CorpusSize N, Z = N + Smoothing × UnseenAllowance:
//     score = −(1/n) Σ c_g log((v_g + Smoothing) / Z)
//           = log(Z / Smoothing) − (1/n) Σ c_g log(1 + v_g / Smoothing),
// the last sum over the n-grams the language holds.
void LikelihoodScores(const NGramCounts &text, const RankingCache &cache, LikelihoodBuffers &buffers,
                      std::vector<double> &scores)
{
    const size_t languageCount = cache.languageCount();
    scores.assign(languageCount, 0.0);
    if (text.corpusSize <= 0)
        return;
    const Gains &gain = gains();
    std::vector<double> &sums = buffers.gains;
    sums.assign(languageCount, 0.0);
    std::vector<LikelihoodBuffers::Found> &found = buffers.found;
    found.clear();
    for (const NGramCount &ngram : text.ngrams) {
        const std::span<const Posting> postings = cache.postings(ngram.key);
        if (!postings.empty())
            found.push_back(LikelihoodBuffers::Found{ngram.count, postings});
    }
    constexpr size_t Ahead = 4;
    for (size_t n = 0; n < found.size(); ++n) {
        if (n + Ahead < found.size())
            prefetch(found[n + Ahead].postings.data());
        const double count = double(found[n].count);
        for (const Posting &posting : found[n].postings)
            sums[posting.language] += count * gain(posting.count);
    }
    const double occurrences = double(text.corpusSize);
    for (size_t position = 0; position < languageCount; ++position) {
        const double z = double(std::max(cache.corpusSize(position), 0)) +
                         LikelihoodModel::Smoothing * LikelihoodModel::UnseenAllowance;
        // Each term of the sum is at most log(Z / Smoothing) per occurrence; the
        // clamp only keeps rounding from giving a score below 0.
        scores[position] = std::max(std::log(z / LikelihoodModel::Smoothing) - sums[position] / occurrences, 0.0);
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
