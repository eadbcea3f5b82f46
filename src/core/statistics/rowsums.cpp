/*
 * Adds text count × entry of the found rows of the stored index into one sum per column, in whole
 * numbers for 16-bit count rows and in double precision for float weight rows. AddCountRows cuts
 * its rows into runs whose 32-bit sums cannot overflow and passes each run to AddNarrowCountRows;
 * a row with a larger text count goes alone through AddWideCountRow. The narrow counts and the
 * weights are then taken in groups of columns, a switch choosing the template instance for each
 * group's size, in AVX2 or SSE2, with plain loops on other builds. Results are added onto what
 * sums holds, so the caller sets its start values.
 */
#include "core/statistics/rowsums_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUENDRA_ROW_SIMD 1
#include <immintrin.h>
#endif

namespace quendra {

namespace {

// The products of 16-bit counts in 32-bit sums: the text count signed 16-bit too.
constexpr qint32 NarrowCount = 32767;
// The largest signed 32-bit number: the multiply-add instructions below add in signed 32-bit lanes
// and would wrap beyond it without notice.
constexpr quint64 NarrowSumLimit = 0x7FFFFFFF;

// The rows are added a group of entries at a time, each group's sums in
// registers over all rows: Chunks × (8 or 16) entries from first on.
struct RowGroup {
    // Borrowed from the caller's span, for the length of one call.
    const FoundRow *rows;
    size_t count;
    // Entries from the start of one row to the next, which is the full row and not the width of
    // this group.
    size_t width;
    size_t first;
};

// Weight rows are scattered and large (four bytes an entry): each is asked
// for from memory some rows ahead, every cache line of its bytes.
constexpr size_t RowsAhead = 4;

inline void PrefetchRow(const void *row, size_t bytes)
{
    const char *at = static_cast<const char *>(row);
    for (size_t offset = 0; offset < bytes; offset += 64)
        PrefetchMemory(at + offset);
    // A row need not start on a cache line, so steps of 64 can miss its last one. 96 bytes from
    // offset 48 of a line reach offset 143: the loop asks at 48 and 112, and only this call
    // reaches the third line. bytes has to be at least 1.
    PrefetchMemory(at + bytes - 1);
}

#if QUENDRA_ROW_SIMD
// Two count rows at a time: their entries interleaved, each pair multiplied
// by its two text counts and added in one step. An odd last row is paired
// with itself at a count of 0.
template <int Chunks>
void AddCountGroupSse2(const RowGroup &group, const qint16 *data, quint64 *sums)
{
    // 32-bit sums of each chunk of 8 entries: low has entries 0-3, high 4-7.
    __m128i low[Chunks];
    __m128i high[Chunks];
    for (int c = 0; c < Chunks; ++c)
        low[c] = high[c] = _mm_setzero_si128();
    const qint16 *base = data + group.first;
    const auto add = [&](const qint16 *a, const qint16 *b, quint32 countA, quint32 countB) {
        // The first row's count sits in the lower 16 bits of each lane, the second's in the upper,
        // matching the order of the unpacked entries. Counts 3 and 2 with entries 10 and 7 give 10
        // × 3 + 7 × 2 = 44 in one lane. The factors are read as signed, so neither count may
        // exceed NarrowCount.
        const __m128i counts = _mm_set1_epi32(int(countA | countB << 16));
        for (int c = 0; c < Chunks; ++c) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 8 * c));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 8 * c));
            low[c] = _mm_add_epi32(low[c], _mm_madd_epi16(_mm_unpacklo_epi16(x, y), counts));
            high[c] = _mm_add_epi32(high[c], _mm_madd_epi16(_mm_unpackhi_epi16(x, y), counts));
        }
    };
    size_t i = 0;
    // Written as i + 1 < count, since count - 1 would wrap around for a count of 0.
    for (; i + 1 < group.count; i += 2) {
        add(base + size_t(group.rows[i].row) * group.width, base + size_t(group.rows[i + 1].row) * group.width,
            quint32(group.rows[i].count), quint32(group.rows[i + 1].count));
    }
    if (i < group.count) {
        const qint16 *a = base + size_t(group.rows[i].row) * group.width;
        add(a, a, quint32(group.rows[i].count), 0);
    }
    // Only here do the sums widen to 64 bits, so several runs together may pass the 32-bit limit
    // that each run alone has to keep.
    for (int c = 0; c < Chunks; ++c) {
        alignas(16) quint32 parts[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(parts), low[c]);
        _mm_store_si128(reinterpret_cast<__m128i *>(parts + 4), high[c]);
        for (size_t l = 0; l < 8; ++l)
            sums[group.first + size_t(8 * c) + l] += parts[l];
    }
}

// 16 entries a step, and a last 8 (Half) where the group ends there. The
// unpacking works within each half of a register: low holds entries 0-3 and
// 8-11, high 4-7 and 12-15.
template <int Chunks, bool Half>
struct CountSumsAvx2 {
    // An array may not have 0 elements, so with Chunks at 0 one unused register stands in; every
    // loop over it runs to Chunks.
    __m256i low[Chunks > 0 ? Chunks : 1];
    __m256i high[Chunks > 0 ? Chunks : 1];
    __m128i halfLow;
    __m128i halfHigh;
};

// Forced inline so that the sums can stay in registers from one pair of rows to the next. The
// target must match the caller's, since the compiler does not inline AVX2 code into a function
// built without it. bothCounts has the count of a in its lower 16 bits and that of b in its upper.
template <int Chunks, bool Half>
__attribute__((target("avx2"), always_inline)) inline void AddCountPairAvx2(CountSumsAvx2<Chunks, Half> &sums,
                                                                           const qint16 *a, const qint16 *b,
                                                                           quint32 bothCounts)
{
    const __m256i counts = _mm256_set1_epi32(int(bothCounts));
    for (int c = 0; c < Chunks; ++c) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + 16 * c));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + 16 * c));
        sums.low[c] = _mm256_add_epi32(sums.low[c], _mm256_madd_epi16(_mm256_unpacklo_epi16(x, y), counts));
        sums.high[c] = _mm256_add_epi32(sums.high[c], _mm256_madd_epi16(_mm256_unpackhi_epi16(x, y), counts));
    }
    if constexpr (Half) {
        // Every 32-bit lane holds the same pair of counts, so the lower half of the register
        // serves as it is.
        const __m128i halfCounts = _mm256_castsi256_si128(counts);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 16 * Chunks));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * Chunks));
        sums.halfLow = _mm_add_epi32(sums.halfLow, _mm_madd_epi16(_mm_unpacklo_epi16(x, y), halfCounts));
        sums.halfHigh = _mm_add_epi32(sums.halfHigh, _mm_madd_epi16(_mm_unpackhi_epi16(x, y), halfCounts));
    }
}

template <int Chunks, bool Half>
__attribute__((target("avx2"))) void AddCountGroupAvx2(const RowGroup &group, const qint16 *data, quint64 *sums)
{
    CountSumsAvx2<Chunks, Half> parts;
    for (int c = 0; c < Chunks; ++c)
        parts.low[c] = parts.high[c] = _mm256_setzero_si256();
    parts.halfLow = parts.halfHigh = _mm_setzero_si128();
    const qint16 *base = data + group.first;
    size_t i = 0;
    for (; i + 1 < group.count; i += 2) {
        AddCountPairAvx2(parts, base + size_t(group.rows[i].row) * group.width,
                         base + size_t(group.rows[i + 1].row) * group.width,
                         quint32(group.rows[i].count) | quint32(group.rows[i + 1].count) << 16);
    }
    if (i < group.count) {
        const qint16 *a = base + size_t(group.rows[i].row) * group.width;
        // The upper 16 bits of the counts are 0 here, so the second reading of the same row adds
        // nothing.
        AddCountPairAvx2(parts, a, a, quint32(group.rows[i].count));
    }
    for (int c = 0; c < Chunks; ++c) {
        alignas(32) quint32 part[16];
        _mm256_store_si256(reinterpret_cast<__m256i *>(part), parts.low[c]);
        _mm256_store_si256(reinterpret_cast<__m256i *>(part + 8), parts.high[c]);
        quint64 *at = sums + group.first + size_t(16 * c);
        // Puts the entries back in column order. part[0..3] and part[4..7] come from low and are
        // entries 0-3 and 8-11; part[8..11] and part[12..15] come from high and are entries 4-7
        // and 12-15. So part[4] belongs to column 8 and part[8] to column 4.
        for (size_t l = 0; l < 4; ++l) {
            at[l] += part[l];
            at[l + 4] += part[l + 8];
            at[l + 8] += part[l + 4];
            at[l + 12] += part[l + 12];
        }
    }
    if constexpr (Half) {
        alignas(16) quint32 part[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(part), parts.halfLow);
        _mm_store_si128(reinterpret_cast<__m128i *>(part + 4), parts.halfHigh);
        quint64 *at = sums + group.first + size_t(16 * Chunks);
        for (size_t l = 0; l < 8; ++l)
            at[l] += part[l];
    }
}

// Weight rows one at a time, each entry widened to double precision.
template <int Chunks>
void AddWeightGroupSse2(const RowGroup &group, const float *data, double *sums)
{
    // A register holds two doubles, so 8 entries need four of them.
    __m128d parts[Chunks][4];
    for (int c = 0; c < Chunks; ++c) {
        for (int p = 0; p < 4; ++p)
            parts[c][p] = _mm_setzero_pd();
    }
    const float *base = data + group.first;
    for (size_t i = 0; i < group.count; ++i) {
        const float *row = base + size_t(group.rows[i].row) * group.width;
        const __m128d count = _mm_set1_pd(double(group.rows[i].count));
        for (int c = 0; c < Chunks; ++c) {
            const __m128 low = _mm_loadu_ps(row + 8 * c);
            const __m128 high = _mm_loadu_ps(row + 8 * c + 4);
            parts[c][0] = _mm_add_pd(parts[c][0], _mm_mul_pd(_mm_cvtps_pd(low), count));
            // The conversion reads only the lower two floats of a register; movehl brings the
            // upper two down first.
            parts[c][1] = _mm_add_pd(parts[c][1], _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(low, low)), count));
            parts[c][2] = _mm_add_pd(parts[c][2], _mm_mul_pd(_mm_cvtps_pd(high), count));
            parts[c][3] = _mm_add_pd(parts[c][3], _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(high, high)), count));
        }
    }
    for (int c = 0; c < Chunks; ++c) {
        for (int p = 0; p < 4; ++p) {
            double *at = sums + group.first + size_t(8 * c + 2 * p);
            _mm_storeu_pd(at, _mm_add_pd(_mm_loadu_pd(at), parts[c][p]));
        }
    }
}

// 16 entries a step, and a last 8 (Half) where the group ends there.
template <int Chunks, bool Half>
__attribute__((target("avx2,fma"))) void AddWeightGroupAvx2(const RowGroup &group, const float *data, double *sums)
{
    // A register holds four doubles: 16 entries take four, the last 8 two. Chunks 2 with Half
    // gives 10 registers for 40 entries.
    constexpr int Parts = 4 * Chunks + (Half ? 2 : 0);
    __m256d parts[Parts];
    for (int p = 0; p < Parts; ++p)
        parts[p] = _mm256_setzero_pd();
    const float *base = data + group.first;
    for (size_t i = 0; i < group.count; ++i) {
        // The test keeps the look ahead within the list of rows. Each part reads four floats of
        // four bytes, so 16 × Parts is just this group's slice of the row, 192 bytes for 48
        // entries.
        if (i + RowsAhead < group.count)
            PrefetchRow(base + size_t(group.rows[i + RowsAhead].row) * group.width, 16 * Parts);
        const float *row = base + size_t(group.rows[i].row) * group.width;
        const __m256d count = _mm256_set1_pd(double(group.rows[i].count));
        // The fused step rounds once where the SSE2 path rounds product and sum apart. Both give
        // the same bits only while nothing needs rounding, which is what the caller of
        // AddWeightRows has to ensure.
        for (int p = 0; p < Parts; ++p)
            parts[p] = _mm256_fmadd_pd(_mm256_cvtps_pd(_mm_loadu_ps(row + 4 * p)), count, parts[p]);
    }
    for (int p = 0; p < Parts; ++p) {
        double *at = sums + group.first + size_t(4 * p);
        _mm256_storeu_pd(at, _mm256_add_pd(_mm256_loadu_pd(at), parts[p]));
    }
}

// Asked at run time, because only the functions marked with a target use AVX2 while the rest runs
// on any x86-64 processor. The static makes the question a single one, also between threads.
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// FMA is a processor feature of its own, and the weight functions are built for both.
bool HasAvx2AndFma()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
#endif

// Rows whose text counts are narrow and whose sums stay below NarrowSumLimit.
void AddNarrowCountRows(const FoundRow *rows, size_t count, const StoredIndex &index, quint64 *sums,
                        RowInstructions instructions)
{
    // Empty runs are usual: AddCountRows passes one when a wide row comes first, follows another
    // wide row or ends the list.
    if (count == 0)
        return;
    const size_t width = index.rowWidth();
    const qint16 *data = index.countRow(0);
#if QUENDRA_ROW_SIMD
    // Groups of up to 64 entries (AVX2) or 32: their sums fill the registers.
    if (instructions == RowInstructions::Widest && HasAvx2()) {
        for (size_t first = 0; first < width; first += 64) {
            const RowGroup group{rows, count, width, first};
            // Needs a width that is a multiple of 8: a rest below 8 would fall to the default and
            // reach for 64 entries. With a width of 104 the first group takes 64 entries, and the
            // 40 left give 40 / 8 = 5, two steps of 16 and a half one.
            switch (std::min<size_t>(width - first, 64) / 8) {
            case 1: AddCountGroupAvx2<0, true>(group, data, sums); break;
            case 2: AddCountGroupAvx2<1, false>(group, data, sums); break;
            case 3: AddCountGroupAvx2<1, true>(group, data, sums); break;
            case 4: AddCountGroupAvx2<2, false>(group, data, sums); break;
            case 5: AddCountGroupAvx2<2, true>(group, data, sums); break;
            case 6: AddCountGroupAvx2<3, false>(group, data, sums); break;
            case 7: AddCountGroupAvx2<3, true>(group, data, sums); break;
            default: AddCountGroupAvx2<4, false>(group, data, sums); break;
            }
        }
        return;
    }
    for (size_t first = 0; first < width; first += 32) {
        const RowGroup group{rows, count, width, first};
        // A width of 104 makes three groups of 32 here and a last one of 8.
        switch (std::min<size_t>(width - first, 32) / 8) {
        case 1: AddCountGroupSse2<1>(group, data, sums); break;
        case 2: AddCountGroupSse2<2>(group, data, sums); break;
        case 3: AddCountGroupSse2<3>(group, data, sums); break;
        default: AddCountGroupSse2<4>(group, data, sums); break;
        }
    }
#else
    Q_UNUSED(instructions);
    for (size_t i = 0; i < count; ++i) {
        const qint16 *row = data + size_t(rows[i].row) * width;
        for (size_t l = 0; l < width; ++l)
            sums[l] += quint64(rows[i].count) * quint64(row[l]);
    }
#endif
}

// For a text count that does not fit a signed 16-bit factor: product and sum are both 64-bit, so
// this row needs no bound.
void AddWideCountRow(const FoundRow &found, const StoredIndex &index, quint64 *sums)
{
    const qint16 *row = index.countRow(found.row);
    for (size_t l = 0; l < index.rowWidth(); ++l)
        sums[l] += quint64(found.count) * quint64(row[l]);
}

}  // namespace

// occurrences decides alone whether the rows go in one run, so it must not be less than the sum of
// their counts. An entry is at most 32767, being 16-bit, so at 32767 occurrences a sum reaches at
// most 32767 × 32767 = 1073676289, about half the limit.
void AddCountRows(std::span<const FoundRow> rows, qint64 occurrences, const StoredIndex &index, quint64 *sums,
                  RowInstructions instructions)
{
    // The text counts add up to occurrences: none is wide, and the sums
    // stay below occurrences × LargestRowCount.
    if (occurrences <= NarrowCount) {
        AddNarrowCountRows(rows.data(), rows.size(), index, sums, instructions);
        return;
    }
    const quint64 largest = quint64(StoredIndex::LargestRowCount);
    size_t first = 0;
    quint64 bound = 0;  // of every sum of the rows from first on
    for (size_t i = 0; i < rows.size(); ++i) {
        // A wide row ends the run before it and is added by itself; the next run starts behind it
        // with a bound of 0.
        if (rows[i].count > NarrowCount) {
            AddNarrowCountRows(rows.data() + first, i - first, index, sums, instructions);
            AddWideCountRow(rows[i], index, sums);
            first = i + 1;
            bound = 0;
            continue;
        }
        // The most this row can add to any one sum, taken from the largest entry there can be, so
        // the row itself need not be read.
        const quint64 most = quint64(rows[i].count) * largest;
        // Tested before the row joins the run; if it does not fit, it becomes the first of the
        // next one. Were the largest entry 32767, two rows counted 32767 times would make
        // 2147352578 and still fit, and a third would start a new run.
        if (bound + most > NarrowSumLimit) {
            AddNarrowCountRows(rows.data() + first, i - first, index, sums, instructions);
            first = i;
            bound = 0;
        }
        bound += most;
    }
    // The last run has not been added by the loop.
    AddNarrowCountRows(rows.data() + first, rows.size() - first, index, sums, instructions);
}

void AddWeightRows(std::span<const FoundRow> rows, const float *weightRows, size_t width, double *sums,
                   RowInstructions instructions)
{
    if (rows.empty())
        return;
    const float *data = weightRows;
#if QUENDRA_ROW_SIMD
    // Groups of up to 48 entries (AVX2) or 16.
    if (instructions == RowInstructions::Widest && HasAvx2AndFma()) {
        // 48 entries in double precision take 12 of the 16 AVX2 registers, which leaves room for
        // the count and the row being converted.
        for (size_t first = 0; first < width; first += 48) {
            const RowGroup group{rows.data(), rows.size(), width, first};
            switch (std::min<size_t>(width - first, 48) / 8) {
            case 1: AddWeightGroupAvx2<0, true>(group, data, sums); break;
            case 2: AddWeightGroupAvx2<1, false>(group, data, sums); break;
            case 3: AddWeightGroupAvx2<1, true>(group, data, sums); break;
            case 4: AddWeightGroupAvx2<2, false>(group, data, sums); break;
            case 5: AddWeightGroupAvx2<2, true>(group, data, sums); break;
            default: AddWeightGroupAvx2<3, false>(group, data, sums); break;
            }
        }
        return;
    }
    // As with the counts, the width has to be a multiple of 8: what is left after the groups of 16
    // is taken as exactly 8 entries.
    for (size_t first = 0; first < width; first += 16) {
        const RowGroup group{rows.data(), rows.size(), width, first};
        if (width - first >= 16)
            AddWeightGroupSse2<2>(group, data, sums);
        else
            AddWeightGroupSse2<1>(group, data, sums);
    }
#else
    Q_UNUSED(instructions);
    for (const FoundRow &found : rows) {
        const float *row = data + size_t(found.row) * width;
        for (size_t l = 0; l < width; ++l)
            sums[l] += double(found.count) * double(row[l]);
    }
#endif
}

}  // namespace quendra
