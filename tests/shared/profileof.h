#pragma once

#include "core/database/frequencies.h"
#include "core/statistics/profile.h"
#include "core/statistics/words.h"

#include <QString>

#include <vector>

namespace quendra {

// A profile from its CorpusSize and entries in one call, which a check's macro
// takes as one argument where it would split a braced list at its commas.
inline FrequencyProfile ProfileOf(qint32 corpusSize, std::vector<Frequency> entries)
{
    return FrequencyProfile{corpusSize, std::move(entries)};
}

// The profile a training on text stores: its words, counted.
inline FrequencyProfile ProfileOfText(const QString &text)
{
    return BuildFrequencyProfile(SplitIntoWords(text));
}

}  // namespace quendra
