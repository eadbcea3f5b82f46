#include "core/statistics/likelihood.h"

#include <algorithm>
#include <array>
#include <bit>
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
// n-grams have; larger ones are taken apart into a power of two and a
// mantissa whose first eight bits are looked up, the rest by its series,
// which stays within a few units of the last place and spares the ranking a
// library call per posting.
class Gains {
public:
    Gains()
    {
        for (size_t count = 0; count < m_small.size(); ++count)
            m_small[count] = std::log1p(double(count) / LikelihoodModel::Smoothing);
        for (size_t i = 0; i < m_mantissas.size(); ++i) {
            const double start = 1.0 + double(i) / double(m_mantissas.size());
            m_mantissas[i] = Mantissa{std::log(start), 1.0 / start};
        }
    }
    Q_ALWAYS_INLINE double operator()(qint32 count) const
    {
        if (size_t(count) < m_small.size()) [[likely]]
            return m_small[size_t(count)];
        return logarithm(double(count) + LikelihoodModel::Smoothing) - LogSmoothing;
    }

private:
    static constexpr int MantissaBits = 8;
    struct Mantissa {
        double logarithm;
        double inverse;
    };

    // log(x) for a normal x > 0.
    double logarithm(double x) const
    {
        const auto bits = std::bit_cast<quint64>(x);
        const int exponent = int(bits >> 52) - 1023;
        const size_t index = size_t(bits >> (52 - MantissaBits)) & (m_mantissas.size() - 1);
        const double mantissa = std::bit_cast<double>((bits & ((quint64(1) << 52) - 1)) | (quint64(1023) << 52));
        const Mantissa &start = m_mantissas[index];
        const double r = (mantissa - (1.0 + double(index) / double(m_mantissas.size()))) * start.inverse;
        // log1p(r) for 0 ≤ r < 2^-8: the next term is below 1e-17.
        const double series = r * (1.0 - r * (0.5 - r * (1.0 / 3.0 - r * (0.25 - r * (0.2 - r / 6.0)))));
        return double(exponent) * Ln2 + start.logarithm + series;
    }

    static constexpr double Ln2 = 0.6931471805599453;
    inline static const double LogSmoothing = std::log(LikelihoodModel::Smoothing);
    std::array<double, 4096> m_small;
    std::array<Mantissa, size_t(1) << MantissaBits> m_mantissas;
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
