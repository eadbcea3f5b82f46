#pragma once

#include "core/database/frequencies.h"

namespace quendra {

// Euclidean distance between the relative frequencies of two profiles, every
// number rounded to 15 significant digits as it is written and read back.
// nullptr stands for an absent profile, which counts as empty. Throws
// ProfileError for a profile with entries and CorpusSize 0 and for a
// duplicate Sequence.
double ProfileDistance(const FrequencyProfile *first, const FrequencyProfile *second);

// value as the program writes a number for its own use, with at most 15
// significant digits, and reads it back.
double FifteenDigits(double value);

}  // namespace quendra
