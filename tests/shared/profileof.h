#pragma once

#include "core/database/frequencies.h"

#include <vector>

namespace quendra {

// A profile from its CorpusSize and entries in one call, which a check's macro
// takes as one argument where it would split a braced list at its commas.
inline FrequencyProfile ProfileOf(qint32 corpusSize, std::vector<Frequency> entries)
{
    return FrequencyProfile{corpusSize, std::move(entries)};
}

}  // namespace quendra
