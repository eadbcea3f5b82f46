#include "core/statistics/profile.h"

#include "core/statistics/ngrams.h"

namespace quendra {

FrequencyProfile BuildFrequencyProfile(const QStringList &words)
{
    const NGramCounts counts = countNGrams(words);
    FrequencyProfile profile;
    profile.corpusSize = counts.corpusSize;
    profile.entries.reserve(counts.ngrams.size());
    for (const NGramCount &ngram : counts.ngrams)
        profile.entries.push_back(Frequency{sequenceOfKey(ngram.key), ngram.count});
    return profile;
}

}  // namespace quendra
