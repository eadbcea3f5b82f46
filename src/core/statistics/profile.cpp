/*
 * Turns n-gram counts into frequency profiles and merges several profiles into one. A word list is
 * counted under integer keys first, and each key is then written back as its text sequence.
 * Merging adds counts up by that text and works out the corpus size afresh from what is kept.
 */
#include "core/statistics/profile.h"

#include "core/statistics/ngramcounting.h"
#include "core/statistics/ngramkey.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace quendra {

FrequencyProfile BuildFrequencyProfile(const QStringList &words)
{
    return ProfileOfCounts(CountNGrams(words));
}

FrequencyProfile ProfileOfCounts(const NGramCounts &counts)
{
    FrequencyProfile profile;
    profile.corpusSize = counts.corpusSize;
    profile.entries.reserve(counts.ngrams.size());
    for (const NGramCount &ngram : counts.ngrams)
        profile.entries.push_back(Frequency{SequenceOfKey(ngram.key), ngram.count});
    return profile;
}

FrequencyProfile WithoutRareNewNGrams(const std::vector<FrequencyProfile> &profiles, qint64 least,
                                      const FrequencyProfile &known)
{
    QSet<QString> knownSequences;
    for (const Frequency &entry : known.entries)
        knownSequences.insert(entry.sequence);
    QHash<QString, qint64> totals;
    // QHash has no dependable iteration order, so the sequences are also listed as they first
    // appear.
    std::vector<QString> order;
    for (const FrequencyProfile &profile : profiles) {
        for (const Frequency &entry : profile.entries) {
            auto total = totals.find(entry.sequence);
            if (total == totals.end()) {
                totals.insert(entry.sequence, entry.value);
                order.push_back(entry.sequence);
            } else {
                *total += entry.value;
            }
        }
    }
    constexpr qint64 Largest = std::numeric_limits<qint32>::max();
    FrequencyProfile kept;
    qint64 corpusSize = 0;
    for (const QString &sequence : order) {
        const qint64 total = totals.value(sequence);
        // The total decides, not a single count: with least at 5, counts of 2 and 3 keep a new
        // n-gram, while 2 and 2 drop it.
        if (total < least && !knownSequences.contains(sequence))
            continue;
        if (total > Largest)
            throw ProfileError(ProfileProblem::CountOverflow, sequence);
        kept.entries.push_back(Frequency{sequence, qint32(total)});
        corpusSize += total;
    }
    // Totals that each fit can still add up too far: two of 1,500,000,000 make 3,000,000,000.
    if (corpusSize > Largest)
        throw ProfileError(ProfileProblem::CountOverflow);
    kept.corpusSize = qint32(corpusSize);
    return kept;
}

}  // namespace quendra
