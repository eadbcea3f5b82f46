#pragma once

#include "core/statistics/scorer.h"
#include "core/statistics/storedindex_p.h"

#include <memory>
#include <span>
#include <vector>

namespace quendra {

// The likelihood method's scorer. Each language is a multinomial over all
// its 1-, 2- and 3-grams together, smoothed additively:
//     p(g) = (Value(g) + Smoothing) / (CorpusSize + Smoothing × UnseenAllowance),
// and a text's score is the negative log-likelihood of its n-grams divided by
// their number: the closest language smallest, always finite and ≥ 0 (a
// language never trained gives every n-gram 1 / UnseenAllowance). Most of a
// score is a constant per language, every n-gram taken as unseen; the
// entries of the text's n-grams take off what the language holds, so a text
// touches only its own n-grams.
struct LikelihoodModel {
    // Chosen by scripts/tune-likelihood.mjs on a tuning split of the
    // declarations that the accuracy report does not use.
    static constexpr double Smoothing = 0.03;
    static constexpr double UnseenAllowance = 30000.0;
    // Divides the log-likelihoods before they become confidences: the
    // n-grams of a text overlap, so their evidence is far from independent.
    static constexpr double Temperature = 5.0;
    // The mean cost per n-gram of a language's own texts varies from text to
    // text beyond chance (what they are about, their words): by this share
    // of the spread of one occurrence's cost, whatever their length.
    static constexpr double TextSpread = 0.1;
    // How far beyond what a language's own texts score a text must lie to be
    // unlike it (LikelihoodUnlikeness). Both chosen by
    // scripts/tune-unknown.mjs: at most 1 % of the texts of stored languages
    // of 20 characters or more beyond it.
    static constexpr double UnknownMargin = 5.9;
};

// log(1 + count / Smoothing): how much more likely a stored n-gram is than an
// unseen one in the same language, in single precision so that a language
// and a gain fit in the eight bytes of a posting (a relative error of 6e-8 in
// a log-probability decides no ranking).
float LikelihoodGain(qint32 count);
// LikelihoodGain of the counts from 0 up, for a loop that looks up many.
std::span<const float> SmallLikelihoodGains();

// What the scorer derives from the index: the gain of every stored count,
// in the places of the index's postings and rows (0 where a row's language
// lacks the n-gram), worked out once rather than per text.
struct LikelihoodData : ScorerData {
    struct Gain {
        quint32 language;
        float gain;
    };
    std::vector<Gain> gains;     // of index.postings()
    std::vector<float> rowGains; // of the count rows, index.rowWidth() a row
    // Per language: the mean and the spread of the cost (the negative
    // log-probability) of one n-gram occurrence of its own text, each
    // occurrence taken as if it were not in the counts, as a text the
    // language was not trained on would give it.
    std::vector<double> ownMeans;
    std::vector<double> ownSpreads;
    const float *gainRow(quint32 row, size_t width) const { return rowGains.data() + size_t(row) * width; }
};
std::unique_ptr<ScorerData> PrepareLikelihood(const StoredIndex &index);

struct LikelihoodRoom : ScorerRoom {
    FoundEntries found;
    std::vector<double> gains;  // per language (and row entry): Σ text count × LikelihoodGain(Value)
    std::vector<qint32> baseCorpusSizes;  // per language: the CorpusSize its base was worked out for
    std::vector<double> bases;            // per language: log(Z / Smoothing)
};

// One score per language position of the index. An empty text scores 0 for
// every language: nothing tells them apart.
void LikelihoodScores(const NGramCounts &text, const StoredIndex &index, const LikelihoodData &data,
                      LikelihoodRoom &room, std::vector<double> &scores);

// The posterior of each language from its score, all languages equally likely
// beforehand: from 0 to 1, summing to 1, equal for equal scores. occurrences
// is the text's CorpusSize, which the scores were divided by.
void LikelihoodConfidences(std::span<const double> scores, qint64 occurrences, std::vector<double> &confidences);

// Whether every product and partial sum of text count × gain over the
// stored entries of a text with occurrences n-gram occurrences is exact.
bool GainSumsExact(qint64 occurrences);

// How far a text's score under a language lies beyond what the language's
// own texts of as many n-gram occurrences score: in spreads of such a
// text's mean cost (chance over its occurrences, and TextSpread), as
// scripts/tune-unknown.mjs reads it.
double LikelihoodUnlikeness(const LikelihoodData &data, size_t position, double score, qint64 occurrences);
// Whether that is beyond UnknownMargin: its row in the scorer table.
bool LikelihoodUnlike(const ScorerData *prepared, size_t position, double score, qint64 occurrences);

// The scores and their confidences: its row in the scorer table.
void ScoreLikelihood(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                     std::vector<double> &confidences);

}  // namespace quendra
