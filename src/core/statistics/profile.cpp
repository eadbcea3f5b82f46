/*
 * Turns a word list into a frequency profile: the words are counted into n-gram keys, and each key
 * is written back as its sequence beside its count.
 */
#include "core/statistics/profile.h"

#include "core/statistics/ngrams.h"

namespace quendra {

FrequencyProfile BuildFrequencyProfile(const QStringList &words)
{
    return profileOfCounts(countNGrams(words));
}

FrequencyProfile profileOfCounts(const NGramCounts &counts)
{
    FrequencyProfile profile;
    profile.corpusSize = counts.corpusSize;
    profile.entries.reserve(counts.ngrams.size());
    for (const NGramCount &ngram : counts.ngrams)
        profile.entries.push_back(Frequency{sequenceOfKey(ngram.key), ngram.count});
    return profile;
}

}  // namespace quendra
