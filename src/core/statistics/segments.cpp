#include "core/statistics/segments.h"

#include "core/statistics/likelihoodscorer_p.h"
#include "core/statistics/ngramtable.h"
#include "core/statistics/scripts.h"
#include "core/statistics/storedindex_p.h"
#include "core/statistics/wordletters.h"
#include "core/text/sentences.h"
#include "core/text/textcleaning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUENDRA_SEGMENT_SIMD 1
#include <immintrin.h>
#endif

namespace quendra {

// A text is cut in three steps: its sentences (QTextBoundaryFinder) and
// words; the language of every word by the least-cost path over the words,
// where a change of language costs SegmentModel::SwitchCost; runs too short to
// trust given to a neighbour. The runs become spans, a sentence without
// letters a span of its own, and each span is ranked as a text of its own,
// from the n-grams of its words as the scan found them.

// The gain of a stored count in a word's cost, log(1 + count / Smoothing),
// for one language.
struct SegmentGain {
    quint32 language;
    float gain;
};

// The gains of every stored count, in the places of the index's postings and
// rows (0 where a row's language lacks the n-gram), worked out once for all
// texts until the index changes, whatever the method.
struct SegmentGains : ScorerData {
    std::vector<SegmentGain> gains;  // of index.postings()
    std::vector<float> rowGains;     // of the count rows, index.rowWidth() a row
    explicit SegmentGains(const StoredIndex &index)
    {
        gains.resize(index.postingCount());
        const Posting *postings = index.postings();
        for (size_t i = 0; i < gains.size(); ++i)
            gains[i] = SegmentGain{postings[i].language, LikelihoodGain(postings[i].count)};
        const size_t entries = index.rowCount() * index.rowWidth();
        rowGains.resize(entries);
        const qint16 *counts = entries == 0 ? nullptr : index.countRow(0);
        for (size_t i = 0; i < entries; ++i)
            rowGains[i] = LikelihoodGain(counts[i]);
    }
};

struct SegmentBuffers::Room {
    struct Word {
        qsizetype begin;  // in the text, UTF-16
        qsizetype end;
        int sentence;
        quint32 spelling;  // its letters, among the text's distinct words
    };
    struct Spelling {
        quint64 hash;
        quint32 letters;  // where its letters start in letters
        quint32 length;
        quint32 ngrams;   // where its n-grams' numbers start in spellingNGrams
    };
    // Where an n-gram's gains are: a row over every language, else entries
    // of some languages.
    struct Gains {
        const float *row;
        const SegmentGain *begin;
        const SegmentGain *end;
    };
    struct Run {
        size_t first;
        size_t end;
        int language;
    };
    // What decides a run's weakness, kept until the run or a neighbour changes.
    struct Weakness {
        bool known = false;
        double margin = 0.0;
        size_t neighbour = 0;
    };

    std::vector<qsizetype> sentenceStarts;  // UTF-16, with the text's end last
    std::vector<char> sentenceHasWords;
    std::vector<unsigned char> boundaryRoom;  // the sentence finder's
    QString cleaned;  // a piece cleaned, when cleaning changes it
    QString cleanedText;  // the text cleaned, when cleaning changes it
    std::vector<qsizetype> cleanedOffsets;  // per unit of cleanedText: where in the text it comes from
    std::vector<Word> words;
    std::vector<Spelling> spellings;
    std::vector<quint32> spellingSlots;   // open addressing: 1 + a spelling, 0 for none
    std::vector<char32_t> letters;        // of every spelling, one after another
    std::vector<NGramKey> spellingKeys;   // of every spelling: its n-grams
    std::vector<quint32> spellingNGrams;  // the same n-grams' numbers
    // The numbers of the text's n-grams: open addressing (ngramtable.h), a
    // slot's key 0 when free; slotsUsed holds the slots of the last text's.
    std::vector<NGramKey> slotKeys;
    std::vector<quint32> slotNumbers;
    std::vector<quint32> slotsUsed;
    size_t slotsHeld = 0;
    int numberShift = 64;
    std::vector<NGramKey> ngramKeys;      // per number
    std::vector<quint8> ngramLengths;     // per number: 0, 1 or 2 for 1-, 2- and 3-grams
    std::vector<Gains> ngramGains;        // per number
    std::vector<StoredEntryPlace> placeCopies;           // per number: its place in the index, when it has one
    std::vector<const StoredEntryPlace *> ngramPlaces;   // per number: into placeCopies, null for none
    std::vector<const StoredEntryPlace *> answerPlaces;  // per n-gram of the span being answered
    std::vector<SegmentGain> oneGains;  // of the n-grams one language holds
    std::vector<float> expanded;        // rows of width made of postings
    std::vector<std::pair<size_t, size_t>> expandedOf;  // an n-gram's number, where its row starts
    std::vector<const float *> rows;  // the gain rows of one spelling's n-grams
    std::vector<const float *> rowOf;  // per number: its gain row, zeroRow when it has none
    std::vector<float> zeroRow;
    std::vector<const Gains *> sparse;  // its other n-grams with gains
    std::vector<float> gains;         // per language, of one spelling
    std::vector<double> bases;  // per language: an n-gram's cost when the language lacks it
    std::vector<float> costs;   // per spelling and language (a row of width)
    std::vector<int> candidates;        // the languages a word may take
    std::vector<float> candidateCosts;  // per spelling and candidate, when not all are
    std::vector<float> path;  // per candidate: the least cost of a path ending in it, less the least of all
    // Per word and 8 candidates, a bit each: whether the best path came from another.
    std::vector<quint8> switched;
    std::vector<int> bestBefore;   // per word: the candidate of least cost up to the word before
    std::vector<int> labels;       // per word: its language
    std::vector<Run> runs;
    std::vector<Run> scriptRuns;  // the runs cut where the script changes
    std::vector<Weakness> weaknesses;
    std::vector<QChar::Script> wordScripts;  // per word
    // The n-grams of a span's words, by number, as a ranking counts them.
    struct SpanCounts {
        std::vector<qint32> counts;       // per number
        std::vector<quint32> numbers[3];  // per length, in order of first occurrence: the first held[length]
        size_t held[3] = {0, 0, 0};
        qint64 occurrences = 0;
        // Empties the counts for a text of ngrams distinct n-grams.
        void clear(size_t ngrams)
        {
            if (counts.size() != ngrams) {
                counts.assign(ngrams, 0);
            } else {
                for (size_t length = 0; length < 3; ++length) {
                    for (size_t i = 0; i < held[length]; ++i)
                        counts[numbers[length][i]] = 0;
                }
            }
            for (size_t length = 0; length < 3; ++length) {
                numbers[length].resize(ngrams + 1);  // room for the write past the last held
                held[length] = 0;
            }
            occurrences = 0;
        }
    };
    std::vector<qint32> times;           // per spelling: how often in the piece
    std::vector<quint32> pieceSpellings;  // in order of first occurrence
    SpanCounts pieceCounts;  // of the piece being answered
    SpanCounts spanCounts;   // of the span before it, with the piece when they join

    // The costs of every spelling from the gains found, into costs.
    void computeCosts(size_t languageCount, size_t width);
    // The least-cost path over the words, each word's costs in a row of
    // lanes of laneCosts: path at the last word, switched and bestBefore.
    void findPath(const float *laneCosts, size_t lanes);

private:
    Q_ALWAYS_INLINE void costsIn(size_t languageCount, size_t width);
    Q_ALWAYS_INLINE void pathIn(const float *laneCosts, size_t lanes);
#if QUENDRA_SEGMENT_SIMD
    __attribute__((target("avx2"))) void costsAvx2(size_t languageCount, size_t width);
    template<size_t Groups>
    __attribute__((target("avx2"))) void costsGroupsAvx2(size_t languageCount);
    __attribute__((target("avx2"))) void pathAvx2(const float *laneCosts, size_t lanes);
    template<size_t Groups>
    __attribute__((target("avx2"))) void pathGroupsAvx2(const float *laneCosts);
#endif
};

SegmentBuffers::SegmentBuffers() : room(std::make_unique<Room>()) {}
SegmentBuffers::~SegmentBuffers() = default;
SegmentBuffers::SegmentBuffers(SegmentBuffers &&) noexcept = default;
SegmentBuffers &SegmentBuffers::operator=(SegmentBuffers &&) noexcept = default;

namespace {
struct Piece {
    qsizetype begin;  // UTF-16
    qsizetype end;
};

// The sum of count rows of width floats (a multiple of 8) into sums, 16
// languages at a time in registers, each language's adds in the rows' order.
template<size_t Lanes>
Q_ALWAYS_INLINE void SumLanesIn(const float *const *rows, size_t count, size_t first, float *sums)
{
    float part[Lanes] = {};
    for (size_t r = 0; r < count; ++r) {
        const float *row = rows[r] + first;
        for (size_t k = 0; k < Lanes; ++k)
            part[k] += row[k];
    }
    std::copy(part, part + Lanes, sums + first);
}

Q_ALWAYS_INLINE void SumRowsIn(const float *const *rows, size_t count, size_t width, float *sums)
{
    size_t first = 0;
    for (; first + 16 <= width; first += 16)
        SumLanesIn<16>(rows, count, first, sums);
    if (first < width)
        SumLanesIn<8>(rows, count, first, sums);
}

#if QUENDRA_SEGMENT_SIMD
// Groups of 8 lanes from first, all in registers at once: each group's adds
// are a chain of their own, and the chains overlap rather than wait on each
// other.
template<size_t Groups>
__attribute__((target("avx2"))) Q_ALWAYS_INLINE void SumGroupsAvx2(const float *const *rows, size_t count,
                                                                   size_t first, float *sums)
{
    __m256 part[Groups];
    for (size_t g = 0; g < Groups; ++g)
        part[g] = _mm256_setzero_ps();
    for (size_t r = 0; r < count; ++r) {
        const float *row = rows[r] + first;
        for (size_t g = 0; g < Groups; ++g)
            part[g] = _mm256_add_ps(part[g], _mm256_loadu_ps(row + 8 * g));
    }
    for (size_t g = 0; g < Groups; ++g)
        _mm256_storeu_ps(sums + first + 8 * g, part[g]);
}

// As SumRowsIn, up to 64 languages a pass over the rows.
__attribute__((target("avx2"))) void SumRowsAvx2(const float *const *rows, size_t count, size_t width, float *sums)
{
    size_t first = 0;
    for (; first + 64 <= width; first += 64)
        SumGroupsAvx2<8>(rows, count, first, sums);
    switch ((width - first) / 8) {
    case 1: SumGroupsAvx2<1>(rows, count, first, sums); break;
    case 2: SumGroupsAvx2<2>(rows, count, first, sums); break;
    case 3: SumGroupsAvx2<3>(rows, count, first, sums); break;
    case 4: SumGroupsAvx2<4>(rows, count, first, sums); break;
    case 5: SumGroupsAvx2<5>(rows, count, first, sums); break;
    case 6: SumGroupsAvx2<6>(rows, count, first, sums); break;
    case 7: SumGroupsAvx2<7>(rows, count, first, sums); break;
    default: break;
    }
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The same with the widest instructions the processor has: the adds are
// the same, so are the sums.
void SumRows(const float *const *rows, size_t count, size_t width, float *sums)
{
#if QUENDRA_SEGMENT_SIMD
    if (HasAvx2()) {
        SumRowsAvx2(rows, count, width, sums);
        return;
    }
#endif
    SumRowsIn(rows, count, width, sums);
}

// From this many postings on, an n-gram's gains are added as a row.
constexpr quint32 ExpandedPostings = 8;

// No path takes a lane past the candidates: its cost is beyond every real one.
constexpr float BeyondEveryCost = 1e30f;

void FindSentences(QStringView text, std::vector<qsizetype> &starts, std::vector<unsigned char> &boundaryRoom)
{
    FindSentenceBoundaries(text, starts, boundaryRoom);
    starts.insert(starts.begin(), 0);
    starts.push_back(text.size());
    // Every empty line is a sentence: a run of white space goes with the
    // sentence before it, or at the start with the one after it.
    const auto blank = [&](size_t sentence) {
        const QStringView part = text.sliced(starts[sentence], starts[sentence + 1] - starts[sentence]);
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isSpace(); });
    };
    size_t kept = 1;
    for (size_t sentence = 1; sentence + 1 < starts.size(); ++sentence) {
        if (!blank(sentence))
            starts[kept++] = starts[sentence];
    }
    starts[kept++] = text.size();
    starts.resize(kept);
    if (starts.size() > 2 && blank(0))
        starts.erase(starts.begin() + 1);
}

// The n-grams of "_" + letters + "_", as WordNGrams counts them.
template<typename Each>
void ForEachWordNGram(const char32_t *letters, size_t length, Each &&each)
{
    char32_t beforePrevious = 0;
    char32_t previous = WordMark;
    for (size_t i = 0; i < length; ++i) {
        const char32_t c = letters[i];
        each(PackKey(c));
        each(PackKey(previous, c));
        if (i > 0)
            each(PackKey(beforePrevious, previous, c));
        beforePrevious = previous;
        previous = c;
    }
    each(PackKey(previous, WordMark));
    each(PackKey(beforePrevious, previous, WordMark));
}

// 0, 1 or 2 for a 1-, 2- or 3-gram: the number of its parts in use, less one.
int LengthOf(NGramKey key)
{
    return int(key >= NGramKey(1) << KeyBits) + int(key >= NGramKey(1) << (2 * KeyBits));
}

// A spelling's hash, letter by letter as the scan meets them.
constexpr quint64 SpellingHashStart = 0xCBF29CE484222325ull;
constexpr quint64 SpellingHashStep(quint64 hash, char32_t letter)
{
    return (hash ^ letter) * 0x100000001B3ull;
}

// Code points of text before each position, the positions ascending.
class CodePointsBefore {
public:
    explicit CodePointsBefore(QStringView text) : m_text(text) {}
    qsizetype at(qsizetype position)
    {
        while (m_position < position) {
            if (m_text[m_position].isHighSurrogate() && m_position + 1 < m_text.size()
                && m_text[m_position + 1].isLowSurrogate())
                ++m_position;
            ++m_position;
            ++m_count;
        }
        return m_count;
    }

private:
    QStringView m_text;
    qsizetype m_position = 0;
    qsizetype m_count = 0;
};

}  // namespace

// Its n-grams all taken as unseen, less the gains of those each language
// holds: those of the rows first, in registers, then the others, each in the
// n-grams' order.
void SegmentBuffers::Room::costsIn(size_t languageCount, size_t width)
{
    const size_t spellingCount = spellings.size();
    for (size_t s = 0; s < spellingCount; ++s) {
        const Spelling &spelling = spellings[s];
        const size_t ngrams = 3 * size_t(spelling.length) + 1;
        const quint32 *numbers = spellingNGrams.data() + spelling.ngrams;
        if (rows.size() < ngrams) {
            rows.resize(ngrams);
            sparse.resize(ngrams);
        }
        // The rows in one list, the other n-grams in another, in their order.
        const float **rowList = rows.data();
        const Gains **sparseList = sparse.data();
        size_t rowCount = 0;
        size_t sparseCount = 0;
        // Written always, kept when of the list: no branch to guess.
        for (size_t n = 0; n < ngrams; ++n) {
            const Gains &ngram = ngramGains[numbers[n]];
            rowList[rowCount] = ngram.row;
            rowCount += size_t(ngram.row != nullptr);
            sparseList[sparseCount] = &ngram;
            sparseCount += size_t(ngram.row == nullptr && ngram.begin != ngram.end);
        }
        float *__restrict sums = gains.data();
        SumRows(rowList, rowCount, width, sums);
        for (size_t n = 0; n < sparseCount; ++n) {
            for (const SegmentGain *gain = sparseList[n]->begin; gain != sparseList[n]->end; ++gain)
                sums[gain->language] += gain->gain;
        }
        float *__restrict out = costs.data() + s * width;
        const double *__restrict unseen = bases.data();
        for (size_t position = 0; position < languageCount; ++position)
            out[position] = float(double(ngrams) * unseen[position] - double(sums[position]));
        std::fill(out + languageCount, out + width, BeyondEveryCost);
    }
}

// Each path's cost is kept less the cheapest's, so that single precision
// holds it over a text of any length.
void SegmentBuffers::Room::pathIn(const float *laneCosts, size_t lanes)
{
    switched.resize(words.size() * (lanes / 8));
    bestBefore.assign(words.size(), 0);
    const float *first = laneCosts + size_t(words[0].spelling) * lanes;
    path.assign(first, first + lanes);
    size_t best = size_t(std::min_element(path.begin(), path.end()) - path.begin());
    constexpr float switchCost = float(SegmentModel::SwitchCost);
    // Nothing here aliases: the loops below are the segmentation's inner
    // ones, and the compiler may then do several languages a step.
    float *__restrict paths = path.data();
    for (size_t w = 1; w < words.size(); ++w) {
        const float bestCost = paths[best];
        const float *__restrict wordCosts = laneCosts + size_t(words[w].spelling) * lanes;
        quint8 *__restrict from = switched.data() + w * (lanes / 8);
        for (size_t group = 0; group < lanes; group += 8) {
            quint8 bits = 0;
            for (size_t k = 0; k < 8; ++k) {
                const size_t lane = group + k;
                const float stay = paths[lane] - bestCost;
                const bool switching = switchCost < stay;
                bits |= quint8(switching) << k;
                paths[lane] = (switching ? switchCost : stay) + wordCosts[lane];
            }
            from[group / 8] = bits;
        }
        float least[8];
        std::copy(paths, paths + 8, least);
        for (size_t lane = 8; lane < lanes; lane += 8) {
            for (size_t k = 0; k < 8; ++k)
                least[k] = paths[lane + k] < least[k] ? paths[lane + k] : least[k];
        }
        bestBefore[w] = int(best);
        best = size_t(std::find(paths, paths + lanes, *std::min_element(least, least + 8)) - paths);
    }
}

#if QUENDRA_SEGMENT_SIMD
// As costsIn, the rows added in registers straight from the n-grams' numbers,
// a row of zeros for an n-gram without one: adding a zero changes no sum.
template<size_t Groups>
void SegmentBuffers::Room::costsGroupsAvx2(size_t languageCount)
{
    constexpr size_t width = 8 * Groups;
    const size_t spellingCount = spellings.size();
    const float *const *rowsOf = rowOf.data();
    for (size_t s = 0; s < spellingCount; ++s) {
        const Spelling &spelling = spellings[s];
        const size_t ngrams = 3 * size_t(spelling.length) + 1;
        const quint32 *numbers = spellingNGrams.data() + spelling.ngrams;
        __m256 part[Groups];
        for (size_t g = 0; g < Groups; ++g)
            part[g] = _mm256_setzero_ps();
        for (size_t n = 0; n < ngrams; ++n) {
            const float *row = rowsOf[numbers[n]];
            for (size_t g = 0; g < Groups; ++g)
                part[g] = _mm256_add_ps(part[g], _mm256_loadu_ps(row + 8 * g));
        }
        float *__restrict sums = gains.data();
        for (size_t g = 0; g < Groups; ++g)
            _mm256_storeu_ps(sums + 8 * g, part[g]);
        for (size_t n = 0; n < ngrams; ++n) {
            const Gains &ngram = ngramGains[numbers[n]];
            if (ngram.row)
                continue;
            for (const SegmentGain *gain = ngram.begin; gain != ngram.end; ++gain)
                sums[gain->language] += gain->gain;
        }
        float *__restrict out = costs.data() + s * width;
        const double *__restrict unseen = bases.data();
        for (size_t position = 0; position < languageCount; ++position)
            out[position] = float(double(ngrams) * unseen[position] - double(sums[position]));
        std::fill(out + languageCount, out + width, BeyondEveryCost);
    }
}

void SegmentBuffers::Room::costsAvx2(size_t languageCount, size_t width)
{
    switch (width / 8) {
    case 1: costsGroupsAvx2<1>(languageCount); return;
    case 2: costsGroupsAvx2<2>(languageCount); return;
    case 3: costsGroupsAvx2<3>(languageCount); return;
    case 4: costsGroupsAvx2<4>(languageCount); return;
    case 5: costsGroupsAvx2<5>(languageCount); return;
    case 6: costsGroupsAvx2<6>(languageCount); return;
    case 7: costsGroupsAvx2<7>(languageCount); return;
    case 8: costsGroupsAvx2<8>(languageCount); return;
    default: costsIn(languageCount, width); return;
    }
}

// The path over groups of 8 lanes, every lane's cost kept in registers from
// word to word. The least cost goes on to the next word as it is; which lane
// holds it is worked out beside, for going back along the path only.
template<size_t Groups>
void SegmentBuffers::Room::pathGroupsAvx2(const float *laneCosts)
{
    constexpr size_t lanes = 8 * Groups;
    const __m256 switchCost = _mm256_set1_ps(float(SegmentModel::SwitchCost));
    __m256 cost[Groups];
    for (size_t group = 0; group < Groups; ++group)
        cost[group] = _mm256_loadu_ps(laneCosts + size_t(words[0].spelling) * lanes + 8 * group);
    __m256 bestCost = _mm256_setzero_ps();
    int best = 0;
    for (size_t w = 0;; ++w) {
        if (w > 0) {
            const float *wordCosts = laneCosts + size_t(words[w].spelling) * lanes;
            quint8 *from = switched.data() + w * Groups;
            for (size_t group = 0; group < Groups; ++group) {
                const __m256 stay = _mm256_sub_ps(cost[group], bestCost);
                const __m256 switching = _mm256_cmp_ps(switchCost, stay, _CMP_LT_OQ);
                cost[group] = _mm256_add_ps(_mm256_blendv_ps(stay, switchCost, switching),
                                            _mm256_loadu_ps(wordCosts + 8 * group));
                from[group] = quint8(_mm256_movemask_ps(switching));
            }
            bestBefore[w] = best;
        }
        // The least cost in every lane, then the first lane that holds it.
        __m256 least[2] = {cost[0], cost[Groups > 1 ? 1 : 0]};
        for (size_t group = 2; group < Groups; ++group)
            least[group % 2] = _mm256_min_ps(least[group % 2], cost[group]);
        __m256 all = _mm256_min_ps(least[0], least[1]);
        all = _mm256_min_ps(all, _mm256_permute2f128_ps(all, all, 1));
        all = _mm256_min_ps(all, _mm256_shuffle_ps(all, all, _MM_SHUFFLE(1, 0, 3, 2)));
        bestCost = _mm256_min_ps(all, _mm256_shuffle_ps(all, all, _MM_SHUFFLE(2, 3, 0, 1)));
        quint64 equal = 0;
        for (size_t group = 0; group < Groups; ++group) {
            const unsigned mask = unsigned(_mm256_movemask_ps(_mm256_cmp_ps(cost[group], bestCost, _CMP_EQ_OQ)));
            equal |= quint64(mask) << (8 * group);
        }
        best = int(__builtin_ctzll(equal));
        if (w + 1 >= words.size())
            break;
    }
    for (size_t group = 0; group < Groups; ++group)
        _mm256_storeu_ps(path.data() + 8 * group, cost[group]);
}

// As pathIn: the same operations on the same floats, so the same path.
void SegmentBuffers::Room::pathAvx2(const float *laneCosts, size_t lanes)
{
    const size_t groups = lanes / 8;
    switched.resize(words.size() * groups);
    bestBefore.assign(words.size(), 0);
    path.resize(lanes);
    switch (groups) {
    case 1: pathGroupsAvx2<1>(laneCosts); return;
    case 2: pathGroupsAvx2<2>(laneCosts); return;
    case 3: pathGroupsAvx2<3>(laneCosts); return;
    case 4: pathGroupsAvx2<4>(laneCosts); return;
    case 5: pathGroupsAvx2<5>(laneCosts); return;
    case 6: pathGroupsAvx2<6>(laneCosts); return;
    case 7: pathGroupsAvx2<7>(laneCosts); return;
    case 8: pathGroupsAvx2<8>(laneCosts); return;
    default: pathIn(laneCosts, lanes); return;
    }
}
#endif

// With the widest instructions the processor has: the same adds, so the
// same sums.
void SegmentBuffers::Room::computeCosts(size_t languageCount, size_t width)
{
#if QUENDRA_SEGMENT_SIMD
    if (HasAvx2()) {
        costsAvx2(languageCount, width);
        return;
    }
#endif
    costsIn(languageCount, width);
}

void SegmentBuffers::Room::findPath(const float *laneCosts, size_t lanes)
{
#if QUENDRA_SEGMENT_SIMD
    if (HasAvx2()) {
        pathAvx2(laneCosts, lanes);
        return;
    }
#endif
    pathIn(laneCosts, lanes);
}

const ScorerData &Identifier::segmentGains() const
{
    const std::lock_guard lock(m_segmentMutex);
    if (!m_segmentGains || m_segmentGainsGeneration != m_index->generation() + 1) {
        m_segmentGains = std::make_unique<SegmentGains>(*m_index);
        m_segmentGainsGeneration = m_index->generation() + 1;
    }
    return *m_segmentGains;
}

std::vector<Segment> Identifier::segment(QStringView text) const
{
    SegmentBuffers buffers;
    std::vector<Segment> segments;
    segment(text, buffers, segments);
    return segments;
}

void Identifier::segment(QStringView given, SegmentBuffers &buffers, std::vector<Segment> &segments) const
{
    Q_ASSERT(m_database ? isCurrent(*m_database, locale(), m_method) : answersAlone());
    using Room = SegmentBuffers::Room;
    segments.clear();
    if (given.isEmpty())
        return;
    if (!buffers.room)
        buffers.room = std::make_unique<Room>();
    Room &room = *buffers.room;
    // Cut as ranking counts the text, cleaned; the spans are then those of
    // the text as given.
    std::vector<qsizetype> &offsets = room.cleanedOffsets;
    offsets.clear();
    QStringView text = buffers.ranking.form == TextForm::Cleaned ? CleanText(given, room.cleanedText, offsets) : given;
    bool cleanedWhole = buffers.ranking.form == TextForm::Cleaned;
    if (text.isEmpty()) {  // nothing but what cleaning deletes: the text as given, its pieces cleaned
        text = given;
        offsets.clear();
        cleanedWhole = false;
    }
    const auto inGiven = [&](qsizetype at) {
        if (offsets.empty() || at == 0)
            return at;
        return offsets[size_t(at)];
    };
    const StoredIndex &index = *m_index;
    const size_t languageCount = index.languageCount();
    // Every language's costs of a word side by side, in a row as wide as
    // the index's rows, several languages an instruction.
    const size_t width = std::max<size_t>(8, (languageCount + 7) / 8 * 8);
    Q_ASSERT(languageCount == 0 || index.rowWidth() == width);
    const auto *gainData = static_cast<const SegmentGains *>(&segmentGains());
    Q_ASSERT(gainData);

    // Sentences and words.
    FindSentences(text, room.sentenceStarts, room.boundaryRoom);
    const std::vector<qsizetype> &sentenceStarts = room.sentenceStarts;
    const int sentenceCount = int(sentenceStarts.size()) - 1;
    room.sentenceHasWords.assign(size_t(sentenceCount), 0);
    room.bases.resize(languageCount);
    for (size_t position = 0; position < languageCount; ++position) {
        const double corpusSize = double(std::max(index.corpusSize(position), 0));
        room.bases[position] = std::log(
            (corpusSize + LikelihoodModel::Smoothing * LikelihoodModel::UnseenAllowance) / LikelihoodModel::Smoothing);
        // A language whose profile cannot be used is no word's language.
        if (!index.isUsable(position))
            room.bases[position] = 1e6;
    }

    // Each distinct word (a spelling) is kept once with the numbers of its
    // n-grams; each distinct n-gram once, for the stored index to be asked
    // about all of them together after the scan.
    room.words.clear();
    room.spellings.clear();
    room.spellingKeys.clear();
    room.ngramKeys.clear();
    room.ngramLengths.clear();
    size_t slotCapacity = SlotCapacityFor(size_t(std::min<qsizetype>(text.size() / 4, 1 << 14)), 64);
    room.spellingSlots.assign(slotCapacity, 0);
    int slotShift = SlotShiftFor(slotCapacity);
    const auto slotOf = [&](quint64 hash) { return size_t((hash * 0x9E3779B97F4A7C15ull) >> slotShift); };
    // Every letter of the text in room.letters, a unit or two each: room
    // for all of them made once, lettersEnd past the last kept.
    room.letters.resize(size_t(text.size()));
    size_t lettersEnd = 0;
    // The spelling of the letters from wordLetters on, of that hash, kept when new.
    const auto spellingOf = [&](size_t wordLetters, quint64 hash) {
        const char32_t *letters = room.letters.data() + wordLetters;
        const size_t length = lettersEnd - wordLetters;
        size_t slot = slotOf(hash);
        for (quint32 held; (held = room.spellingSlots[slot]) != 0; slot = (slot + 1) & (slotCapacity - 1)) {
            const Room::Spelling &spelling = room.spellings[held - 1];
            if (spelling.hash == hash && spelling.length == length
                && std::equal(letters, letters + length, room.letters.data() + spelling.letters)) {
                lettersEnd = wordLetters;
                return held - 1;
            }
        }
        const quint32 number = quint32(room.spellings.size());
        room.spellings.push_back(Room::Spelling{hash, quint32(wordLetters), quint32(length),
                                                quint32(room.spellingKeys.size())});
        const size_t keysAt = room.spellingKeys.size();
        room.spellingKeys.resize(keysAt + 3 * length + 1);
        NGramKey *keys = room.spellingKeys.data() + keysAt;
        ForEachWordNGram(letters, length, [&](NGramKey key) { *keys++ = key; });
        room.spellingSlots[slot] = number + 1;
        if (2 * room.spellings.size() > slotCapacity) {
            slotCapacity *= 2;
            slotShift = SlotShiftFor(slotCapacity);
            room.spellingSlots.assign(slotCapacity, 0);
            for (size_t s = 0; s < room.spellings.size(); ++s) {
                size_t free = slotOf(room.spellings[s].hash);
                while (room.spellingSlots[free] != 0)
                    free = (free + 1) & (slotCapacity - 1);
                room.spellingSlots[free] = quint32(s) + 1;
            }
        }
        return number;
    };

    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *const lower = LowerLetters().data();
    int sentence = 0;
    qsizetype wordBegin = 0;
    qsizetype wordEnd = 0;
    size_t wordLetters = 0;
    quint64 wordHash = SpellingHashStart;
    bool inWord = false;
    const auto endWord = [&] {
        room.words.push_back(Room::Word{wordBegin, wordEnd, sentence, spellingOf(wordLetters, wordHash)});
        inWord = false;
    };
    for (const char16_t *position = begin; position < end;) {
        const qsizetype at = position - begin;
        char32_t c;
        if (*position < SeparatorLimit) {
            c = lower[*position++];
            if (c == NotALetter)
                c = 0;
        } else {
            c = NextCodePoint(position, end);
            c = IsSeparator(c) ? 0 : LowerCase(c);
        }
        if (c == 0) {
            if (inWord)
                endWord();
            continue;
        }
        if (!inWord) {
            while (at >= sentenceStarts[size_t(sentence) + 1])
                ++sentence;
            wordBegin = at;
            wordLetters = lettersEnd;
            wordHash = SpellingHashStart;
            room.sentenceHasWords[size_t(sentence)] = 1;
            inWord = true;
        }
        room.letters[lettersEnd++] = c;
        wordHash = SpellingHashStep(wordHash, c);
        wordEnd = position - begin;
    }
    if (inWord)
        endWord();
    room.letters.resize(lettersEnd);

    // Each distinct n-gram numbered, all together, each slot asked for from
    // memory some n-grams ahead.
    const size_t keyCount = room.spellingKeys.size();
    // A long text repeats most of its n-grams: the table starts small and
    // grows when it must, checked a block of keys at a time. Within a block
    // a new n-gram and one seen before take the same steps: which of them
    // comes next is no branch to guess.
    for (size_t i = 0; i < room.slotsHeld; ++i)
        room.slotKeys[room.slotsUsed[i]] = 0;
    room.slotsHeld = 0;
    const size_t numberCapacity = SlotCapacityFor(size_t(std::min<qsizetype>(2 * text.size(), 1 << 15)), 16);
    if (NeedsNewSlots(room.slotKeys.size(), numberCapacity)) {
        room.slotKeys.assign(numberCapacity, 0);
        room.slotNumbers.assign(numberCapacity, 0);
        room.numberShift = SlotShiftFor(numberCapacity);
    }
    room.slotsUsed.resize(keyCount + 1);
    room.ngramKeys.resize(keyCount + 1);
    room.spellingNGrams.resize(keyCount);
    constexpr size_t LookAhead = 8;
    constexpr size_t Block = 1024;
    size_t numbered = 0;
    for (size_t blockStart = 0; blockStart < keyCount; blockStart += Block) {
        const size_t blockEnd = std::min(keyCount, blockStart + Block);
        if (2 * (numbered + (blockEnd - blockStart)) > room.slotKeys.size()) {
            size_t capacity = room.slotKeys.size();
            while (2 * (numbered + (blockEnd - blockStart)) > capacity)
                capacity *= 2;
            room.slotKeys.assign(capacity, 0);
            room.slotNumbers.assign(capacity, 0);
            room.numberShift = SlotShiftFor(capacity);
            for (size_t n = 0; n < numbered; ++n) {
                size_t slot = FirstSlotOf(room.ngramKeys[n], room.numberShift);
                while (room.slotKeys[slot] != 0)
                    slot = (slot + 1) & (capacity - 1);
                room.slotKeys[slot] = room.ngramKeys[n];
                room.slotNumbers[slot] = quint32(n);
                room.slotsUsed[n] = quint32(slot);
            }
        }
        NGramKey *__restrict slotKeys = room.slotKeys.data();
        quint32 *__restrict slotNumbers = room.slotNumbers.data();
        quint32 *__restrict used = room.slotsUsed.data();
        NGramKey *__restrict ngramKeys = room.ngramKeys.data();
        const NGramKey *__restrict keys = room.spellingKeys.data();
        quint32 *__restrict numbers = room.spellingNGrams.data();
        const size_t mask = room.slotKeys.size() - 1;
        const int shift = room.numberShift;
        for (size_t k = blockStart; k < blockEnd; ++k) {
            if (k + LookAhead < keyCount)
                PrefetchMemory(slotKeys + FirstSlotOf(keys[k + LookAhead], shift));
            const NGramKey key = keys[k];
            size_t slot = FirstSlotOf(key, shift);
            NGramKey held;
            while ((held = slotKeys[slot]) != key && held != 0)
                slot = (slot + 1) & mask;
            // Written either way, kept when new.
            const bool fresh = held == 0;
            const quint32 heldNumber = slotNumbers[slot];
            const quint32 number = fresh ? quint32(numbered) : heldNumber;
            slotKeys[slot] = key;
            slotNumbers[slot] = number;
            ngramKeys[numbered] = key;
            used[numbered] = quint32(slot);
            numbered += size_t(fresh);
            numbers[k] = number;
        }
        room.slotsHeld = numbered;
    }
    room.ngramKeys.resize(numbered);
    room.ngramLengths.resize(numbered);
    for (size_t n = 0; n < numbered; ++n)
        room.ngramLengths[n] = quint8(LengthOf(room.ngramKeys[n]));

    // Where the gains of each n-gram are, all looked up together.
    const size_t ngramCount = room.ngramKeys.size();
    room.ngramGains.resize(ngramCount);
    room.ngramPlaces.resize(ngramCount);
    room.placeCopies.resize(ngramCount);
    room.oneGains.clear();
    room.oneGains.reserve(ngramCount);  // the gains point into it
    room.expanded.clear();
    room.expandedOf.clear();
    for (size_t n = 0; n < ngramCount; ++n) {
        if (n + LookAhead < ngramCount)
            index.prefetch(room.ngramKeys[n + LookAhead]);
        Room::Gains &gains = room.ngramGains[n];
        gains = Room::Gains{nullptr, nullptr, nullptr};
        const StoredIndex::EntryPlace *place = index.find(room.ngramKeys[n]);
        room.ngramPlaces[n] = nullptr;
        if (!place)
            continue;
        // Copied side by side: the answers read them in about this order.
        room.placeCopies[n] = *place;
        room.ngramPlaces[n] = &room.placeCopies[n];
        if (place->isRow()) {
            gains.row = gainData->rowGains.data() + size_t(place->row()) * index.rowWidth();
        } else if (place->isOne()) {
            room.oneGains.push_back(SegmentGain{place->language(), LikelihoodGain(place->count())});
            gains.begin = &room.oneGains.back();
            gains.end = gains.begin + 1;
        } else if (place->end - place->begin < ExpandedPostings) {
            gains.begin = gainData->gains.data() + place->begin;
            gains.end = gainData->gains.data() + place->end;
        } else {
            // Postings of many languages (counts too large for a row) are
            // laid out as a row of this text's: added many languages an
            // instruction rather than one by one.
            room.expandedOf.push_back(std::pair<size_t, size_t>(n, room.expanded.size()));
            room.expanded.resize(room.expanded.size() + width, 0.0f);
            float *row = room.expanded.data() + room.expandedOf.back().second;
            for (quint32 i = place->begin; i < place->end; ++i)
                row[gainData->gains[i].language] = gainData->gains[i].gain;
        }
    }
    for (const auto &[n, offset] : room.expandedOf)
        room.ngramGains[n].row = room.expanded.data() + offset;
    room.zeroRow.assign(width, 0.0f);
    room.rowOf.resize(ngramCount);
    for (size_t n = 0; n < ngramCount; ++n)
        room.rowOf[n] = room.ngramGains[n].row ? room.ngramGains[n].row : room.zeroRow.data();

    // The costs of each spelling: its n-grams all taken as unseen, less
    // the gains of those each language holds: those of the rows first, in
    // registers, then the others, each in the n-grams' order.
    const size_t spellingCount = room.spellings.size();
    room.costs.resize(spellingCount * width);
    room.gains.resize(width);
    room.computeCosts(languageCount, width);

    // The languages the path may take: every usable one (all of them when
    // none is).
    room.candidates.clear();
    for (size_t position = 0; position < languageCount; ++position) {
        if (index.isUsable(position))
            room.candidates.push_back(int(position));
    }
    if (room.candidates.empty()) {
        for (size_t position = 0; position < languageCount; ++position)
            room.candidates.push_back(int(position));
    }
    const size_t candidateCount = room.candidates.size();
    const bool allLanguages = candidateCount == languageCount;
    const size_t lanes = allLanguages ? width : std::max<size_t>(8, (candidateCount + 7) / 8 * 8);
    if (!allLanguages) {
        room.candidateCosts.resize(spellingCount * lanes);
        for (size_t s = 0; s < spellingCount; ++s) {
            const float *costs = room.costs.data() + s * width;
            float *kept = room.candidateCosts.data() + s * lanes;
            for (size_t c = 0; c < candidateCount; ++c)
                kept[c] = costs[room.candidates[c]];
            std::fill(kept + candidateCount, kept + lanes, BeyondEveryCost);
        }
    }
    const float *const laneCosts = allLanguages ? room.costs.data() : room.candidateCosts.data();

    // The language of each word: the least-cost path.
    const std::vector<Room::Word> &words = room.words;
    std::vector<int> &labels = room.labels;
    labels.assign(words.size(), 0);
    if (!words.empty() && languageCount > 0) {
        room.findPath(laneCosts, lanes);
        const std::vector<float> &path = room.path;
        size_t lane = size_t(std::min_element(path.begin(), path.end()) - path.begin());
        for (size_t w = words.size(); w-- > 0;) {
            labels[w] = room.candidates[lane];
            if (w > 0 && (room.switched[w * (lanes / 8) + lane / 8] >> (lane % 8) & 1) != 0)
                lane = size_t(room.bestBefore[w]);
        }
    }

    // Runs too short or too weakly ahead go to the neighbour that costs them less.
    using Run = Room::Run;
    std::vector<Run> &runs = room.runs;
    runs.clear();
    for (size_t w = 0; w < words.size(); ++w) {
        if (runs.empty() || runs.back().language != labels[w])
            runs.push_back(Run{w, w + 1, labels[w]});
        else
            runs.back().end = w + 1;
    }
    const auto costUnder = [&](const Run &run, int language) {
        double sum = 0.0;
        for (size_t w = run.first; w < run.end; ++w)
            sum += double(room.costs[size_t(words[w].spelling) * width + size_t(language)]);
        return sum;
    };
    const auto ngramsOf = [&](const Run &run) {
        double sum = 0.0;
        for (size_t w = run.first; w < run.end; ++w)
            sum += double(3 * room.spellings[words[w].spelling].length + 1);
        return sum;
    };
    constexpr size_t minWords = size_t(SegmentModel::MinWords);
    // A change a word or two away from a sentence boundary goes to the
    // boundary, when the runs on both sides reach past that sentence: so
    // few words cannot outweigh a change of language, so they say little.
    const auto toSentenceBoundaries = [&] {
        for (size_t r = 1; r < runs.size(); ++r) {
            const size_t cut = runs[r].first;
            const int sentence = words[cut].sentence;
            size_t first = cut;
            while (first > 0 && words[first - 1].sentence == sentence)
                --first;
            size_t end = cut;
            while (end < words.size() && words[end].sentence == sentence)
                ++end;
            if (first == cut)
                continue;
            if (cut - first < minWords && runs[r - 1].first < first)
                runs[r - 1].end = runs[r].first = first;
            else if (end - cut < minWords && runs[r].end > end)
                runs[r - 1].end = runs[r].first = end;
        }
    };

    toSentenceBoundaries();
    // A run's weakness: too short, else how far it is ahead of its cheaper
    // neighbour's language for what it is, measured in its bound. It
    // changes only with the run and its neighbours.
    std::vector<Room::Weakness> &weaknesses = room.weaknesses;
    weaknesses.assign(runs.size(), Room::Weakness{});
    const auto weaknessOf = [&](size_t r) {
        Room::Weakness &weakness = weaknesses[r];
        if (weakness.known)
            return weakness;
        double least = std::numeric_limits<double>::infinity();
        size_t neighbour = 0;
        for (const size_t n : {r - 1, r + 1}) {
            if (n >= runs.size())
                continue;
            const double cost = costUnder(runs[r], runs[n].language);
            if (cost < least) {
                least = cost;
                neighbour = n;
            }
        }
        // Whole sentences are held to their lead in all, a part of one to
        // its lead per n-gram.
        const bool wholeSentences =
            (runs[r].first == 0 || words[runs[r].first - 1].sentence != words[runs[r].first].sentence)
            && (runs[r].end == words.size() || words[runs[r].end].sentence != words[runs[r].end - 1].sentence);
        const double ahead = least - costUnder(runs[r], runs[r].language);
        weakness.margin = runs[r].end - runs[r].first < minWords ? -std::numeric_limits<double>::infinity()
                          : wholeSentences ? ahead / SegmentModel::MinSentenceLead
                                           : ahead / ngramsOf(runs[r]) / SegmentModel::MinMargin;
        weakness.neighbour = neighbour;
        weakness.known = true;
        return weakness;
    };
    // After runs changed at r: it and its neighbours are weighed again.
    const auto changedAt = [&](size_t r) {
        for (size_t n = r > 0 ? r - 1 : 0; n <= r + 1 && n < runs.size(); ++n)
            weaknesses[n].known = false;
    };
    while (runs.size() > 1) {
        // The weakest run.
        size_t weakest = 0;
        size_t into = 0;
        double weakestMargin = std::numeric_limits<double>::infinity();
        for (size_t r = 0; r < runs.size(); ++r) {
            const Room::Weakness weakness = weaknessOf(r);
            if (weakness.margin < weakestMargin) {
                weakestMargin = weakness.margin;
                weakest = r;
                into = weakness.neighbour;
            }
        }
        if (weakestMargin >= 1.0)
            break;
        runs[into].first = std::min(runs[into].first, runs[weakest].first);
        runs[into].end = std::max(runs[into].end, runs[weakest].end);
        runs.erase(runs.begin() + std::ptrdiff_t(weakest));
        weaknesses.erase(weaknesses.begin() + std::ptrdiff_t(weakest));
        changedAt(into > weakest ? into - 1 : into);
        // The neighbours may now have one language.
        for (size_t r = 1; r < runs.size(); ++r) {
            if (runs[r].language == runs[r - 1].language) {
                runs[r - 1].end = runs[r].end;
                runs.erase(runs.begin() + std::ptrdiff_t(r));
                weaknesses.erase(weaknesses.begin() + std::ptrdiff_t(r));
                changedAt(r - 1);
                break;
            }
        }
    }

    toSentenceBoundaries();

    // Words in another script than those beside them are a run of their
    // own: the word costs weigh no script against another, and a script no
    // stored language uses is answered by its script, not by a neighbour's
    // language. A word's script is that of its first letter of a real
    // script; a word without one goes with the word before it.
    std::vector<QChar::Script> &wordScripts = room.wordScripts;
    wordScripts.assign(words.size(), QChar::Script_Common);
    QChar::Script lastScript = QChar::Script_Common;
    for (size_t w = 0; w < words.size(); ++w) {
        const Room::Spelling &spelling = room.spellings[words[w].spelling];
        const char32_t *letters = room.letters.data() + spelling.letters;
        for (quint32 i = 0; i < spelling.length; ++i) {
            const QChar::Script script = QChar::script(letters[i]);
            if (IsRealScript(script)) {
                lastScript = script;
                break;
            }
        }
        wordScripts[w] = lastScript;
    }
    // A few words in a script some stored language uses (a brand name in
    // Latin letters inside Russian text) stay with the words around them, as
    // any short run does; a script no stored language uses is always cut out.
    ScriptSet storedScripts;
    for (size_t position = 0; position < m_index->languageCount(); ++position)
        storedScripts |= m_index->scripts(position);
    const auto stored = [&](const Run &piece) {
        const QChar::Script script = wordScripts[piece.first];
        return IsRealScript(script) && storedScripts.test(size_t(script));
    };
    const auto standsAlone = [&](const Run &piece) {
        return !stored(piece) || piece.end - piece.first >= size_t(SegmentModel::MinWords);
    };
    std::vector<Run> &scriptRuns = room.scriptRuns;
    scriptRuns.clear();
    for (const Run &run : runs) {
        const size_t runStart = scriptRuns.size();
        const auto add = [&](const Run &piece) {
            if (scriptRuns.size() > runStart) {
                Run &last = scriptRuns.back();
                if (wordScripts[piece.first] == wordScripts[last.first] || (!standsAlone(piece) && stored(last))
                    || (!standsAlone(last) && stored(piece))) {
                    last.end = piece.end;
                    return;
                }
            }
            scriptRuns.push_back(piece);
        };
        size_t first = run.first;
        for (size_t w = run.first + 1; w < run.end; ++w) {
            if (wordScripts[w] != wordScripts[w - 1] && IsRealScript(wordScripts[w - 1])) {
                add(Run{first, w, run.language});
                first = w;
            }
        }
        add(Run{first, run.end, run.language});
    }
    runs.swap(scriptRuns);

    // Runs into pieces of the text: a run from the start of its sentence
    // when it starts one, else from its first word; a sentence without
    // letters a piece of its own.
    std::vector<Piece> pieces;
    std::vector<qsizetype> cuts{0};
    for (size_t r = 1; r < runs.size(); ++r) {
        const Room::Word &first = words[runs[r].first];
        const Room::Word &before = words[runs[r].first - 1];
        cuts.push_back(first.sentence != before.sentence
                           ? std::max(sentenceStarts[size_t(first.sentence)], before.end)
                           : first.begin);
    }
    cuts.push_back(text.size());
    int next = 0;  // the next sentence that may be without letters
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
        qsizetype at = cuts[c];
        while (next < sentenceCount && sentenceStarts[size_t(next) + 1] <= cuts[c + 1]) {
            if (!room.sentenceHasWords[size_t(next)]) {
                const qsizetype from = std::max(sentenceStarts[size_t(next)], at);
                qsizetype to = sentenceStarts[size_t(next) + 1];
                while (next + 1 < sentenceCount && !room.sentenceHasWords[size_t(next) + 1]
                       && sentenceStarts[size_t(next) + 2] <= cuts[c + 1])
                    to = sentenceStarts[size_t(++next) + 1];
                if (from > at)
                    pieces.push_back(Piece{at, from});
                pieces.push_back(Piece{from, to});
                at = to;
            }
            ++next;
        }
        if (at < cuts[c + 1])
            pieces.push_back(Piece{at, cuts[c + 1]});
    }

    // Each piece answered from the n-grams of its words; neighbours with one
    // answer are one span, answered again as a whole.
    Room::SpanCounts &alone = room.pieceCounts;
    Room::SpanCounts &joined = room.spanCounts;
    alone.clear(ngramCount);
    joined.clear(ngramCount);
    // A piece's words into counts, each spelling's n-grams once with how
    // often it occurs: a spelling's first occurrence brings its n-grams'
    // first occurrences, so the order of first occurrence is the text's.
    room.times.assign(spellingCount, 0);
    const auto countWords = [&](Room::SpanCounts &counts, size_t first, size_t end) {
        room.pieceSpellings.clear();
        for (size_t w = first; w < end; ++w) {
            if (room.times[words[w].spelling]++ == 0)
                room.pieceSpellings.push_back(words[w].spelling);
        }
        for (const quint32 s : room.pieceSpellings) {
            const qint32 times = room.times[s];
            room.times[s] = 0;
            const Room::Spelling &spelling = room.spellings[s];
            const size_t ngrams = 3 * size_t(spelling.length) + 1;
            const quint32 *numbers = room.spellingNGrams.data() + spelling.ngrams;
            qint32 *__restrict held = counts.counts.data();
            // The n-grams of one length at a time, in their order, at their
            // places among the word's (ForEachWordNGram): the 1-, 2- and
            // 3-gram that end in letter i > 0 at 3i - 1, 3i and 3i + 1.
            const size_t length = spelling.length;
            constexpr size_t None = std::numeric_limits<size_t>::max();
            const auto count = [&](size_t ngramLength, size_t before, size_t after) {
                quint32 *__restrict firsts = counts.numbers[ngramLength].data();
                size_t firstCount = counts.held[ngramLength];
                const auto add = [&](size_t place) {
                    const quint32 number = numbers[place];
                    Q_ASSERT(room.ngramLengths[number] == ngramLength);
                    const qint32 previous = held[number];
                    held[number] = previous + times;
                    // Written always, kept when new: no branch to guess.
                    firsts[firstCount] = number;
                    firstCount += size_t(previous == 0);
                };
                if (before != None)
                    add(before);
                for (size_t i = 1; i < length; ++i)
                    add(3 * i + ngramLength - 1);
                if (after != None)
                    add(after);
                counts.held[ngramLength] = firstCount;
            };
            count(0, 0, None);                 // the first letter, then the others
            count(1, 1, 3 * length - 1);       // "_" and the first letter, ..., the last and "_"
            count(2, None, 3 * length);        // ..., the last two letters and "_"
            counts.occurrences += qint64(ngrams) * times;
        }
    };
    // Ranked as the text of it would be, for its answer alone (the order of
    // the others costs); the caller's alternatives are given back after.
    struct AnswerOnly {
        AnswerRules &rules;
        const int alternatives = rules.alternatives;
        explicit AnswerOnly(AnswerRules &r) : rules(r) { rules.alternatives = 0; }
        ~AnswerOnly() { rules.alternatives = alternatives; }
    } answerOnly(buffers.ranking.rules);
    const auto segmentOf = [&](qsizetype start, qsizetype pieceEnd) {
        const Identification &identification = buffers.identification;
        Segment segment;
        segment.start = start;
        segment.end = pieceEnd;
        segment.noAnswer = identification.noAnswer;
        segment.code = identification.answered() ? identification.codes.front() : QString::fromLatin1(UnknownLanguage);
        if (identification.noAnswer == NoAnswer::Script)
            segment.script = identification.script;
        if (!identification.confidences.empty() && identification.noAnswer != NoAnswer::NoLetters)
            segment.confidence = identification.confidences.front();
        return segment;
    };
    const auto answer = [&](const Room::SpanCounts &counts, qsizetype start, qsizetype pieceEnd) {
        if (counts.occurrences > qint64(std::numeric_limits<qint32>::max()))
            throw ProfileError(ProfileProblem::CountOverflow);
        NGramCounts &counted = buffers.ranking.text;
        counted.corpusSize = qint32(counts.occurrences);
        const size_t size = counts.held[0] + counts.held[1] + counts.held[2];
        counted.ngrams.resize(size);
        room.answerPlaces.resize(size);
        NGramCount *__restrict ngrams = counted.ngrams.data();
        const StoredEntryPlace **__restrict places = room.answerPlaces.data();
        for (size_t length = 0; length < 3; ++length) {
            const quint32 *numbers = counts.numbers[length].data();
            for (size_t i = 0; i < counts.held[length]; ++i) {
                const quint32 number = numbers[i];
                *ngrams++ = NGramCount{room.ngramKeys[number], counts.counts[number]};
                *places++ = room.ngramPlaces[number];
            }
        }
        // The places found while numbering the n-grams: not looked up again.
        rankCounted(buffers.ranking, buffers.identification, room.answerPlaces.data());
        return segmentOf(start, pieceEnd);
    };
    // A piece that cleaning leaves as it is is ranked from the scan's words;
    // one that cleaning changes from its cleaned text, as rank() would.
    const bool asGiven = buffers.ranking.form == TextForm::AsGiven || cleanedWhole;
    const auto changedByCleaning = [&](qsizetype start, qsizetype pieceEnd) {
        if (asGiven)
            return false;
        const QStringView piece = text.sliced(start, pieceEnd - start);
        const QStringView cleaned = CleanText(piece, room.cleaned);
        if (cleaned.data() == piece.data() && cleaned.size() == piece.size())
            return false;
        CountTextNGrams(cleaned, buffers.ranking.counter, buffers.ranking.text, TextForm::AsGiven);
        rankCounted(buffers.ranking, buffers.identification);
        return true;
    };
    size_t firstWord = 0;  // of the piece; words never cross a piece's bounds
    for (const Piece &piece : pieces) {
        size_t endWord = firstWord;
        while (endWord < words.size() && words[endWord].end <= piece.end)
            ++endWord;
        countWords(alone, firstWord, endWord);
        const Segment segment = changedByCleaning(piece.begin, piece.end) ? segmentOf(piece.begin, piece.end)
                                                                           : answer(alone, piece.begin, piece.end);
        if (!segments.empty() && segments.back().code == segment.code
            && segments.back().noAnswer == segment.noAnswer) {
            countWords(joined, firstWord, endWord);
            const qsizetype start = segments.back().start;
            segments.back() = changedByCleaning(start, piece.end) ? segmentOf(start, piece.end)
                                                                  : answer(joined, start, piece.end);
            alone.clear(ngramCount);
        } else {
            segments.push_back(segment);
            std::swap(alone, joined);
            alone.clear(ngramCount);
        }
        firstWord = endWord;
    }

    CodePointsBefore codePoints(given);
    for (Segment &segment : segments) {
        segment.start = codePoints.at(inGiven(segment.start));
        segment.end = codePoints.at(inGiven(segment.end));
    }
}

}  // namespace quendra
