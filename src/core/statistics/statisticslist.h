#pragma once

#include "core/database/frequencies.h"

#include <QStringList>

namespace quendra {

class Sorter;

// The browsing list of a profile: per n-gram its share of CorpusSize as
// "#0.00%", one space and the sequence, most frequent first; n-grams of equal
// share to six decimals in descending text order. Sorts through orderList,
// which it clears first. nullptr (a language never trained) gives no lines.
// Throws ProfileError for a profile with entries and CorpusSize 0.
QStringList StatisticsLines(const FrequencyProfile *profile, Sorter &orderList);

// The similarity index of two profiles at distance: the distance rounded to two
// decimals (an exact half to the even digit), times 100.
int SimilarityIndex(double distance);

}  // namespace quendra
