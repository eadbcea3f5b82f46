#include "core/statistics/likelihoodscorer_p.h"

#include "core/statistics/rowsums_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quendra {

namespace {

float GainOf(qint32 count)
{
    return float(std::log1p(double(std::max(count, 0)) / LikelihoodModel::Smoothing));
}

// Remembered for the small counts most n-grams have, so that preparing the
// gains does not pay a logarithm for each of them.
struct SmallGains {
    SmallGains()
    {
        for (size_t count = 0; count < known.size(); ++count)
            known[count] = GainOf(qint32(count));
    }
    std::array<float, 4096> known;
};

const SmallGains &Small()
{
    static const SmallGains small;
    return small;
}

}  // namespace

float LikelihoodGain(qint32 count)
{
    const SmallGains &small = Small();
    return count >= 0 && size_t(count) < small.known.size() ? small.known[size_t(count)] : GainOf(count);
}

std::span<const float> SmallLikelihoodGains()
{
    return Small().known;
}

namespace {

// An occurrence of an n-gram of Value v left out of the counts has the
// probability (v − 1 + Smoothing) / (Z − 1): over every stored occurrence,
// the cost a text the language was not trained on would pay, on average
// and in spread.
void OwnTextCosts(const StoredIndex &index, LikelihoodData &data)
{
    const size_t languageCount = index.languageCount();
    data.ownMeans.assign(languageCount, 0.0);
    data.ownSpreads.assign(languageCount, 0.0);
    for (size_t position = 0; position < languageCount; ++position) {
        const double z = double(std::max(index.corpusSize(position), 0))
                         + LikelihoodModel::Smoothing * LikelihoodModel::UnseenAllowance;
        double occurrences = 0.0;
        double sum = 0.0;
        double squares = 0.0;
        for (const qint32 count : index.storedCounts(position)) {
            if (count <= 0)
                continue;
            const double cost = std::log((z - 1.0) / (double(count) - 1.0 + LikelihoodModel::Smoothing));
            occurrences += double(count);
            sum += double(count) * cost;
            squares += double(count) * cost * cost;
        }
        if (occurrences == 0.0)
            continue;
        const double mean = sum / occurrences;
        data.ownMeans[position] = mean;
        data.ownSpreads[position] = std::sqrt(std::max(squares / occurrences - mean * mean, 0.0));
    }
}

}  // namespace

// With text counts c_g adding up to n and a language's Value v_g and
// CorpusSize N, Z = N + Smoothing × UnseenAllowance:
//     score = −(1/n) Σ c_g log((v_g + Smoothing) / Z)
//           = log(Z / Smoothing) − (1/n) Σ c_g LikelihoodGain(v_g),
// the last sum over the n-grams the language holds.
std::unique_ptr<ScorerData> PrepareLikelihood(const StoredIndex &index)
{
    auto data = std::make_unique<LikelihoodData>();
    data->gains.resize(index.postingCount());
    const Posting *postings = index.postings();
    for (size_t i = 0; i < data->gains.size(); ++i)
        data->gains[i] = LikelihoodData::Gain{postings[i].language, LikelihoodGain(postings[i].count)};
    const size_t entries = index.rowCount() * index.rowWidth();
    data->rowGains.resize(entries);
    const qint16 *counts = entries == 0 ? nullptr : index.countRow(0);
    for (size_t i = 0; i < entries; ++i)
        data->rowGains[i] = LikelihoodGain(counts[i]);
    OwnTextCosts(index, *data);
    return data;
}

void LikelihoodScores(const NGramCounts &text, const StoredIndex &index, const LikelihoodData &data,
                      LikelihoodRoom &room, std::vector<double> &scores)
{
    const size_t languageCount = index.languageCount();
    scores.assign(languageCount, 0.0);
    if (text.corpusSize <= 0)
        return;
    std::vector<double> &sums = room.gains;
    sums.assign(index.rowWidth(), 0.0);
    const auto weight = [](qint32 count, const LikelihoodData::Gain &gain) { return double(count) * double(gain.gain); };
    if (GainSumsExact(text.corpusSize)) {
        FindEntries(text.ngrams, index, room.found);
        AddOverPostings(room.found.postings, data.gains.data(), sums.data(), weight);
        AddWeightRows(room.found.rows, data.rowGains.data(), index.rowWidth(), sums.data());
        for (const FoundOne &one : room.found.ones)
            sums[one.language] += double(one.count) * double(LikelihoodGain(one.stored));
    } else {
        // Rounded adds, each language's in the order of the text's n-grams;
        // a row adds 0 for the languages that lack its n-gram, which leaves
        // their sums as they are.
        for (const NGramCount &ngram : text.ngrams) {
            const StoredIndex::EntryPlace *place = index.find(ngram.key);
            if (!place)
                continue;
            if (place->isRow()) {
                const float *row = data.gainRow(place->row(), index.rowWidth());
                for (size_t position = 0; position < languageCount; ++position)
                    sums[position] += double(ngram.count) * double(row[position]);
            } else if (place->isOne()) {
                sums[place->language()] += double(ngram.count) * double(LikelihoodGain(place->count()));
            } else {
                for (quint32 i = place->begin; i < place->end; ++i)
                    sums[data.gains[i].language] += weight(ngram.count, data.gains[i]);
            }
        }
    }
    // log(Z / Smoothing) per language, worked out again only where its
    // CorpusSize changed since the last text.
    room.baseCorpusSizes.resize(languageCount, -1);
    room.bases.resize(languageCount);
    const double occurrences = double(text.corpusSize);
    for (size_t position = 0; position < languageCount; ++position) {
        const qint32 corpusSize = std::max(index.corpusSize(position), 0);
        if (room.baseCorpusSizes[position] != corpusSize) {
            const double z = double(corpusSize) + LikelihoodModel::Smoothing * LikelihoodModel::UnseenAllowance;
            room.bases[position] = std::log(z / LikelihoodModel::Smoothing);
            room.baseCorpusSizes[position] = corpusSize;
        }
        // Each n-gram's term is at most the base; the clamp only keeps
        // rounding from giving a score below 0.
        scores[position] = std::max(room.bases[position] - sums[position] / occurrences, 0.0);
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

bool GainSumsExact(qint64 occurrences)
{
    // A gain is 0 or that of a count from 1 to 2^31 − 1: from 3.5 to 25.1,
    // a float, so a whole multiple of 2^−22; and so is every product and
    // partial sum. Below 2^31 (2^53 of those places) each one is exact.
    // Taken with a margin: a logarithm is rounded.
    static const double most = 2.0 * double(LikelihoodGain(std::numeric_limits<qint32>::max()));
    static const bool placesOf2To22 = LikelihoodGain(1) >= 2.5f;
    return placesOf2To22 && double(occurrences) * most < std::ldexp(1.0, 31);
}

double LikelihoodUnlikeness(const LikelihoodData &data, size_t position, double score, qint64 occurrences)
{
    if (position >= data.ownMeans.size() || occurrences <= 0 || data.ownSpreads[position] <= 0.0)
        return 0.0;
    const double spread = data.ownSpreads[position]
                          * std::sqrt(1.0 / double(occurrences) + LikelihoodModel::TextSpread * LikelihoodModel::TextSpread);
    return (score - data.ownMeans[position]) / spread;
}

bool LikelihoodUnlike(const ScorerData *prepared, size_t position, double score, qint64 occurrences)
{
    return prepared
           && LikelihoodUnlikeness(static_cast<const LikelihoodData &>(*prepared), position, score, occurrences)
                  > LikelihoodModel::UnknownMargin;
}

void ScoreLikelihood(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                     std::vector<double> &confidences)
{
    if (!room)
        room = std::make_unique<LikelihoodRoom>();
    LikelihoodScores(input.text, input.index, static_cast<const LikelihoodData &>(*input.prepared),
                     static_cast<LikelihoodRoom &>(*room), scores);
    LikelihoodConfidences(scores, input.text.corpusSize, confidences);
}

}  // namespace quendra
