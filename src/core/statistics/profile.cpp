#include "core/statistics/profile.h"

#include "core/statistics/ngramcounting.h"
#include "core/statistics/ngramkey.h"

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

}  // namespace quendra
