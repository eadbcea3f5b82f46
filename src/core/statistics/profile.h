#pragma once

#include "core/database/frequencies.h"
#include "core/statistics/ngramcounting.h"

#include <QStringList>

#include <vector>

namespace quendra {

// The 1-, 2- and 3-gram profile of a word list, "_" marking word starts and
// ends: 1-grams in order of first occurrence, then 2-grams, then 3-grams.
// Letters are code points, so a character outside the Basic Multilingual Plane
// is one letter. Throws ProfileError (CountOverflow) past 2,147,483,647.
FrequencyProfile BuildFrequencyProfile(const QStringList &words);
// The profile of counts already made, in their order.
FrequencyProfile ProfileOfCounts(const NGramCounts &counts);
// The profiles summed, in order of first occurrence, without the n-grams that
// known lacks and the profiles hold fewer than least times together; CorpusSize
// is the sum of the counts kept. Throws ProfileError (CountOverflow) past
// 2,147,483,647.
FrequencyProfile WithoutRareNewNGrams(const std::vector<FrequencyProfile> &profiles, qint64 least,
                                      const FrequencyProfile &known);

}  // namespace quendra
