#pragma once

#include "core/statistics/ngramcounting.h"
#include "core/statistics/rankingcache.h"

#include <span>
#include <vector>

namespace quendra {

// The likelihood method's stage "scores per language", beside DistanceScores
// over the same counts and postings. Each language is a multinomial over all
// its 1-, 2- and 3-grams together, smoothed additively:
//     p(g) = (Value(g) + Smoothing) / (CorpusSize + Smoothing × UnseenAllowance),
// and a text's score is the negative log-likelihood of its n-grams divided by
// their number: the closest language smallest, always finite and ≥ 0 (a
// language never trained gives every n-gram 1 / UnseenAllowance). Most of a
// score is a constant per language, every n-gram taken as unseen; the
// postings of the text's n-grams take off what the language holds, so a text
// touches only its own n-grams.
struct LikelihoodModel {
    // Chosen by scripts/tune-likelihood.mjs on a tuning split of the
    // declarations that the accuracy report does not use.
    static constexpr double Smoothing = 0.03;
    static constexpr double UnseenAllowance = 30000.0;
    // Divides the log-likelihoods before they become confidences: the
    // n-grams of a text overlap, so their evidence is far from independent.
    static constexpr double Temperature = 5.0;
};

// log(1 + count / Smoothing): how much more likely a stored n-gram is than an
// unseen one in the same language, in single precision so that the ranking
// cache keeps a language and a gain in the eight bytes of a posting (a
// relative error of 6e-8 in a log-probability decides no ranking).
float LikelihoodGain(qint32 count);

struct LikelihoodBuffers {
    FoundEntries found;
    std::vector<double> gains;  // per language (and row entry): Σ text count × LikelihoodGain(Value)
    std::vector<qint32> baseCorpusSizes;  // per language: the CorpusSize its base was worked out for
    std::vector<double> bases;            // per language: log(Z / Smoothing)
};

// One score per language position of the cache. An empty text scores 0 for
// every language: nothing tells them apart.
void LikelihoodScores(const NGramCounts &text, const RankingCache &cache, LikelihoodBuffers &buffers,
                      std::vector<double> &scores);

// The posterior of each language from its score, all languages equally likely
// beforehand: from 0 to 1, summing to 1, equal for equal scores. occurrences
// is the text's CorpusSize, which the scores were divided by.
void LikelihoodConfidences(std::span<const double> scores, qint64 occurrences, std::vector<double> &confidences);

}  // namespace quendra
