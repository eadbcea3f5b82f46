#pragma once

#include "core/statistics/ngramcounting.h"

#include <QByteArray>

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quendra {

class LanguageDatabase;
class StoredIndex;
struct StoredEntryPlace;

// How languages are scored: one row of the scorer table each.
enum class RankingMethod { Distance, Likelihood };

// What a scorer derives from the stored index, once for every text after:
// kept by the Identifier until the index changes.
class ScorerData {
public:
    virtual ~ScorerData() = default;
};

// What a scorer writes for one text, kept from text to text: one per thread.
class ScorerRoom {
public:
    virtual ~ScorerRoom() = default;
};

// What a scorer reads for one text: its counts, the index, the database the
// index was brought up to date with (null for an index that answers alone,
// whose languages all hold their whole profiles), and what prepare gave
// (may be null). leftOut, where given, marks per language position the
// languages whose scores the ranking drops, among them every language whose
// profile cannot be used: a scorer may leave those unscored. places, where
// given, holds per n-gram of the text its place in the index (null for none),
// as the caller found them: a scorer need not look them up again.
struct ScoringInput {
    const NGramCounts &text;
    const StoredIndex &index;
    const LanguageDatabase *database;
    const ScorerData *prepared;
    const quint8 *leftOut = nullptr;
    const StoredEntryPlace *const *places = nullptr;
};

// The stage "scores per language" of a ranking. A scorer takes the text's
// counts and the index, and writes one score per language position, the
// closest language smallest (the order stage takes them as they are), and
// where it gives them, one confidence per position from 0 to 1; else it
// leaves confidences empty. The index and the prepared data are shared and
// only read; the room is the caller's, one per thread, made by the scorer
// when it is null.
struct Scorer {
    RankingMethod method;
    std::string_view name;         // as reports and benchmarks name the method
    std::string_view settingWord;  // Method= in quendra.ini, the tool's --method
    bool givesConfidences;
    std::unique_ptr<ScorerData> (*prepare)(const StoredIndex &index);
    void (*score)(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                  std::vector<double> &confidences);
    // Whether the text, scoring score under the language at position, is
    // unlike that language's own texts; null for a method that cannot tell.
    bool (*unlike)(const ScorerData *prepared, const NGramCounts &text, size_t position, double score);
    // What prepare gave as bytes kept with a compiled index, and read back
    // for the index they were made from (null: not these bytes); both null
    // for a scorer whose data is derived again at each start.
    QByteArray (*store)(const ScorerData *prepared);
    std::unique_ptr<ScorerData> (*restore)(std::span<const char> bytes, const StoredIndex &index);
    // Whether it scores only the n-grams of the text's own script: to a
    // method that weighs every unseen n-gram, a foreign name makes a text
    // look unlike every language of its script.
    bool ownScriptOnly = false;
};

// The table, in the order of RankingMethod.
std::span<const Scorer> Scorers();
const Scorer &ScorerOf(RankingMethod method);

}  // namespace quendra
