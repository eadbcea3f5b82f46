#include "profile.h"

#include "codepoints.h"
#include "ngrams.h"

#include <limits>

namespace quendra {

namespace {

constexpr char32_t WordMark = U'_';
constexpr qint64 LargestCount = std::numeric_limits<qint32>::max();

// Each word of L letters gives 3 × L + 1 n-grams. The UTF-16 length bounds the
// letters from above, so the letters are counted only when that bound is too big.
void checkCorpusSize(const QStringList &words)
{
    qint64 bound = 0;
    for (const QString &word : words) {
        if (!word.isEmpty())
            bound += 3 * qint64(word.size()) + 1;
    }
    if (bound <= LargestCount)
        return;
    qint64 size = 0;
    for (const QString &word : words) {
        if (!word.isEmpty())
            size += 3 * qint64(codePointCount(QStringView(word).utf16(), word.size())) + 1;
    }
    if (size > LargestCount)
        throw ProfileError(ProfileProblem::CountOverflow);
}

// One table per length keeps the few 1- and 2-grams, met most often, in a
// small hot table of their own.
class Counter {
public:
    explicit Counter(size_t expected) : m_tables{NGramTable<qint32>(64), NGramTable<qint32>(1024), NGramTable<qint32>(expected)} {}

    template<int Length>
    void add(NGramKey key)
    {
        bool inserted = false;
        ++m_tables[Length - 1].findOrInsert(key, inserted);
        if (inserted) [[unlikely]]
            m_firstSeen[Length - 1].push_back(key);
    }

    std::vector<NGramCount> inProfileOrder() const
    {
        std::vector<NGramCount> ngrams;
        ngrams.reserve(m_firstSeen[0].size() + m_firstSeen[1].size() + m_firstSeen[2].size());
        for (int length = 0; length < 3; ++length) {
            for (NGramKey key : m_firstSeen[length])
                ngrams.push_back(NGramCount{key, *m_tables[length].find(key)});
        }
        return ngrams;
    }

private:
    NGramTable<qint32> m_tables[3];
    std::vector<NGramKey> m_firstSeen[3];  // per length, in order of first occurrence
};

}  // namespace

NGramKey keyOfSequence(QStringView sequence)
{
    char32_t points[3];
    int length = 0;
    for (qsizetype i = 0; i < sequence.size(); ++i) {
        if (length == 3)
            return 0;
        const char16_t unit = sequence[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < sequence.size() && sequence[i + 1].isLowSurrogate())
            points[length++] = QChar::surrogateToUcs4(unit, sequence[++i].unicode());
        else
            points[length++] = unit;
    }
    switch (length) {
    case 1:
        return packKey(points[0]);
    case 2:
        return packKey(points[0], points[1]);
    case 3:
        return packKey(points[0], points[1], points[2]);
    default:
        return 0;
    }
}

QString sequenceOfKey(NGramKey key)
{
    std::u16string sequence;
    for (; key != 0; key >>= KeyBits)
        appendCodePoint(sequence, char32_t((key & ((NGramKey(1) << KeyBits) - 1)) - 1));
    return toQString(sequence);
}

// One pass over the letters yields all three lengths; remembering the first
// occurrence per length gives the same order as one pass per length.
NGramCounts countNGrams(const QStringList &words)
{
    checkCorpusSize(words);
    qint32 corpusSize = 0;
    // Real text has far fewer distinct n-grams than occurrences.
    Counter counter(size_t(std::min<qsizetype>(words.size(), 1 << 13)));
    for (const QString &word : words) {
        const char16_t *position = QStringView(word).utf16();
        const char16_t *const end = position + word.size();
        if (position == end)
            continue;
        // The two letters before the current one in "_" + word + "_".
        char32_t beforePrevious = 0;
        char32_t previous = WordMark;
        qint32 letters = 0;
        while (position < end) {
            const char32_t c = nextCodePoint(position, end);
            ++letters;
            counter.add<1>(packKey(c));
            counter.add<2>(packKey(previous, c));
            if (letters > 1)
                counter.add<3>(packKey(beforePrevious, previous, c));
            beforePrevious = previous;
            previous = c;
        }
        counter.add<2>(packKey(previous, WordMark));
        counter.add<3>(packKey(beforePrevious, previous, WordMark));
        corpusSize += 3 * letters + 1;
    }
    return NGramCounts{corpusSize, counter.inProfileOrder()};
}

FrequencyProfile BuildFrequencyProfile(const QStringList &words)
{
    const NGramCounts counts = countNGrams(words);
    FrequencyProfile profile;
    profile.corpusSize = counts.corpusSize;
    profile.entries.reserve(counts.ngrams.size());
    for (const NGramCount &ngram : counts.ngrams)
        profile.entries.push_back(Frequency{sequenceOfKey(ngram.key), ngram.count});
    return profile;
}

}  // namespace quendra
