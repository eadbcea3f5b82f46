#pragma once

#include "core/statistics/storedindex_p.h"

#include <span>

namespace quendra {

// The adds over the rows of the stored index: for every row found and every
// entry l of it (l < index.rowWidth()), text count × entry into sums[l].
// sums has index.rowWidth() places.

// Which instructions add: the widest the processor has (AVX2), or those
// every x86-64 processor has (SSE2), which the tests also take.
enum class RowInstructions { Widest, Baseline };

// Over the rows' counts, in whole numbers: exact, so the order of the adds
// does not matter. occurrences is the text's CorpusSize, the sum of its counts.
void AddCountRows(std::span<const FoundRow> rows, qint64 occurrences, const StoredIndex &index, quint64 *sums,
                  RowInstructions instructions = RowInstructions::Widest);

// Over rows of weights laid out as the index lays out its count rows
// (width entries a row, index.rowWidth()), in double precision, the rows in
// any order: the caller makes sure that every sum stays exact, so that the
// result does not depend on the order.
void AddWeightRows(std::span<const FoundRow> rows, const float *weightRows, size_t width, double *sums,
                   RowInstructions instructions = RowInstructions::Widest);

}  // namespace quendra
