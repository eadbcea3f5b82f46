#pragma once

#include "core/statistics/ngramtable.h"
#include "core/statistics/scorer.h"
#include "core/statistics/storedindex_p.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace quendra {

// The likelihood method's scorer: a letter model per language. Every letter
// of "_" + word + "_" after the first mark is predicted from the two before
// it, with Kneser and Ney's interpolation, its discounts by count (1, 2, 3
// and more) as Chen and Goodman have them:
//     p(c | a b) = max(C(abc) − D3(C(abc)), 0) / C(ab·) + γ(ab) p(c | b)
//     p(c | b)   = max(K(bc) − D2(K(bc)), 0) / K(b·) + γ(b) p(c)
//     p(c)       = max(K(c) − D1(K(c)), 0) / K(·) + γ × 1 / UnseenLetters
// C counts stored occurrences, K the different letters seen before (abc
// stored for K(bc), bc stored for K(c)), and a context's γ is what its
// discounts took, over its total; the first letter of a word is p(c | _)
// from the 2-grams "_c", with the top level's discounts. A context never
// seen hands all its weight to the level below.
//
// A text's log-likelihood is the sum over its letters. Each text n-gram
// stands for one prediction and one context, so the sum splits into a gain
// per text n-gram and language (0 where the language lacks it) and two
// numbers per language: what every letter gets where the language lacks it
// all, and what a word's two marks add. The gains are worked out once from
// the stored counts; a text then touches only its own n-grams.
struct LikelihoodModel {
    // Chosen by scripts/tune-likelihood.mjs on a tuning split of the
    // training texts that the accuracy report does not use: the discounts
    // of a count of 1, 2, and 3 or more, per level.
    static constexpr std::array<double, 3> TopDiscounts = {0.5, 1.0, 1.5};  // and for a word's first letter
    static constexpr std::array<double, 3> MiddleDiscounts = {0.5, 0.8, 1.0};
    static constexpr std::array<double, 3> LetterDiscounts = {0.5, 0.5, 0.5};
    static constexpr double UnseenLetters = 300.0;
    // Divides the log-likelihoods before they become confidences: the
    // letters of a text are far from independent. Fitted on everyday
    // sentences unlike the training texts (the odd lines of the set).
    static constexpr double Temperature = 2.4;

    // The mean cost per prediction of a language's own texts varies from
    // text to text beyond chance (what they are about, their words): by
    // this share of the spread of one prediction's cost, whatever their
    // length.
    static constexpr double TextSpread = 0.11;
    // How far beyond what a language's own texts score a text must lie to be
    // unlike it (LikelihoodUnlikeness). Both chosen by
    // scripts/tune-unknown.mjs on texts of stored languages: the spread as
    // everyday sentences show it, the margin with at most 1 % of those of 20
    // characters or more beyond it.
    static constexpr double UnknownMargin = 4.0;

    // The word costs segments cut a text by: each n-gram's stored count
    // smoothed additively, log(1 + count / Smoothing) its gain.
    static constexpr double Smoothing = 0.03;
    static constexpr double UnseenAllowance = 30000.0;
};

// log(1 + count / Smoothing) of the segments' word costs, in single precision.
float LikelihoodGain(qint32 count);
// LikelihoodGain of the counts from 0 up, for a loop that looks up many.
std::span<const float> SmallLikelihoodGains();

// What the scorer derives from the index: the gain of every stored n-gram
// per language holding it, in the places of the index's postings and rows
// (0 where a row's language lacks the n-gram), and for the n-grams of one
// language by key; per language the log-probability of a letter it lacks
// entirely and what a word's marks add to it. Gains are whole multiples of
// 2^−16 (GainSumsExact).
struct LikelihoodData : ScorerData {
    struct Gain {
        quint32 language;
        float gain;
    };
    std::span<const Gain> gains;     // of index.postings()
    std::span<const float> rowGains; // of the count rows, index.rowWidth() a row
    NGramTable<float> oneGains;      // of the n-grams held by one language
    // Where gains and rowGains lie when prepared here; read back from a
    // compiled index they lie in its bytes, which the index keeps.
    std::vector<Gain> ownGains;
    std::vector<float> ownRowGains;
    std::vector<double> unseen;  // per language: log p of a letter it lacks
    std::vector<double> marks;   // per language: what one word's marks add to a text's log-likelihood
    // Per language: the mean and the spread of the cost (−log p) of one
    // prediction of its own text, each taken as if its n-gram occurred once
    // less in the counts, as a text the language was not trained on meets it.
    std::vector<double> ownMeans;
    std::vector<double> ownSpreads;
    const float *gainRow(quint32 row, size_t width) const { return rowGains.data() + size_t(row) * width; }
};
std::unique_ptr<ScorerData> PrepareLikelihood(const StoredIndex &index);
// That data as bytes kept beside a compiled index, and read back where the
// bytes lie (from a multiple of 8 bytes, kept as long as the index) for the
// index it was made from: null unless the bytes fit the index and every
// figure is finite.
QByteArray StoredLikelihood(const ScorerData *prepared);
std::unique_ptr<ScorerData> ReadLikelihood(std::span<const char> bytes, const StoredIndex &index);

struct LikelihoodRoom : ScorerRoom {
    FoundEntries found;
    std::vector<double> gains;  // per language (and row entry): Σ text count × gain
};

// The letters a text's counts predict: every letter and every word's end.
qint64 LikelihoodPredictions(const NGramCounts &text);

// One score per language position of the index: the text's negative
// log-likelihood per prediction, the closest language smallest, finite and
// ≥ 0. An empty text scores 0 for every language: nothing tells them apart.
// places, where given, are those of the text's n-grams (ScoringInput).
void LikelihoodScores(const NGramCounts &text, const StoredIndex &index, const LikelihoodData &data,
                      LikelihoodRoom &room, std::vector<double> &scores,
                      const StoredEntryPlace *const *places = nullptr);

// The posterior of each language from its score, all languages equally likely
// beforehand: from 0 to 1, summing to 1, equal for equal scores. predictions
// is the text's LikelihoodPredictions, which the scores were divided by.
void LikelihoodConfidences(std::span<const double> scores, qint64 predictions, std::vector<double> &confidences);

// Whether every product and partial sum of text count × gain over the
// stored entries of a text with occurrences n-gram occurrences is exact.
bool GainSumsExact(qint64 occurrences);

// How far a text's score under a language lies beyond what the language's
// own texts of as many predictions score: in spreads of such a text's mean
// cost (chance over its predictions, and TextSpread), as
// scripts/tune-unknown.mjs reads it.
double LikelihoodUnlikeness(const LikelihoodData &data, size_t position, double score, qint64 predictions);
// Whether that is beyond UnknownMargin: its row in the scorer table.
bool LikelihoodUnlike(const ScorerData *prepared, const NGramCounts &text, size_t position, double score);

// The scores and their confidences: its row in the scorer table.
void ScoreLikelihood(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                     std::vector<double> &confidences);

}  // namespace quendra
