#pragma once

#include "core/statistics/rankingcache.h"

#include <span>

namespace quendra {

// The adds over the rows of the ranking cache: for every row found and every
// entry l of it (l < cache.rowWidth()), text count × entry into sums[l].
// sums has cache.rowWidth() places.

// Which instructions add: the widest the processor has (AVX2), or those
// every x86-64 processor has (SSE2), which the tests also take.
enum class RowInstructions { Widest, Baseline };

// Over the rows' counts, in whole numbers: exact, so the order of the adds
// does not matter. occurrences is the text's CorpusSize, the sum of its counts.
void AddCountRows(std::span<const FoundRow> rows, qint64 occurrences, const RankingCache &cache, quint64 *sums,
                  RowInstructions instructions = RowInstructions::Widest);

// Over the rows' gains, in double precision, the rows in any order: the
// caller makes sure that every sum stays exact (GainSumsExact), so that the
// result does not depend on the order.
void AddGainRows(std::span<const FoundRow> rows, const RankingCache &cache, double *sums,
                 RowInstructions instructions = RowInstructions::Widest);

// Whether every product and partial sum of text count × gain over the
// stored entries of a text with occurrences n-gram occurrences is exact.
bool GainSumsExact(qint64 occurrences);

}  // namespace quendra
