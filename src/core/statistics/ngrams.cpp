/*
 * Counts the 1-, 2- and 3-grams of words or running text, each word framed by WordMark, and
 * converts n-grams to and from packed keys. Letters and word ends go through a WordNGrams into an
 * NGramCounter, whose counts are then taken out in profile order, which empties it. WordNGrams
 * works on the counter's table directly, so it has to follow() after a reset. Totals are checked
 * against the 32-bit limit before the words, piece or part concerned are counted. Pieces and parts
 * are added in text order, then finished.
 */
#include "core/statistics/ngramcounting.h"
#include "core/statistics/ngramkey.h"

#include "core/database/frequencies.h"
#include "core/text/codepoints.h"
#include "core/statistics/wordletters.h"
#include "core/text/utf8.h"

#include <limits>

namespace quendra {

namespace {

constexpr qint64 LargestCount = std::numeric_limits<qint32>::max();

// Each word of L letters gives 3 × L + 1 n-grams. The UTF-16 length bounds the
// letters from above, so the letters are counted only when that bound is too
// big. Gives that bound.
qint64 CheckCorpusSize(const QStringList &words)
{
    qint64 bound = 0;
    for (const QString &word : words) {
        if (!word.isEmpty())
            bound += 3 * qint64(word.size()) + 1;
    }
    if (bound <= LargestCount)
        return bound;
    // A character outside the BMP is two units but one letter: a word of just one adds 4 here
    // against 7 in the bound.
    qint64 size = 0;
    for (const QString &word : words) {
        if (!word.isEmpty())
            size += 3 * qint64(CodePointCount(QStringView(word).utf16(), word.size())) + 1;
    }
    if (size > LargestCount)
        throw ProfileError(ProfileProblem::CountOverflow);
    // May still be above LargestCount; the caller only sizes its table by it.
    return bound;
}

}  // namespace

NGramKey KeyOfSequence(QStringView sequence)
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
        return PackKey(points[0]);
    case 2:
        return PackKey(points[0], points[1]);
    case 3:
        return PackKey(points[0], points[1], points[2]);
    default:
        return 0;
    }
}

NGramKey KeyOfUtf8(std::string_view sequence)
{
    // Up to three code points of well-formed UTF-8 decoded here; anything
    // else goes through the text, as QString::fromUtf8 makes it.
    const auto *p = reinterpret_cast<const unsigned char *>(sequence.data());
    const auto *const end = p + sequence.size();
    NGramKey key = 0;
    for (int length = 0; p < end; ++length) {
        if (length == 3)
            return 0;
        char32_t c;
        const int size = DecodeUtf8(p, end, c);
        // fromUtf8 puts replacement characters in place of malformed bytes, so such input gets the
        // key of that text.
        if (size == 0)
            return KeyOfSequence(QString::fromUtf8(sequence.data(), qsizetype(sequence.size())));
        key |= (NGramKey(c) + 1) << (KeyBits * length);
        p += size;
    }
    return key;
}

QString SequenceOfKey(NGramKey key)
{
    std::u16string sequence;
    for (; key != 0; key >>= KeyBits)
        AppendCodePoint(sequence, char32_t((key & ((NGramKey(1) << KeyBits) - 1)) - 1));
    return ToQString(sequence);
}

NGramCounts CountNGrams(const QStringList &words)
{
    const qint64 bound = CheckCorpusSize(words);
    NGramCounter counter;
    // Never too few letters: "ab" and "c" give (7 + 4) / 3 = 3. WordNGrams is built after the
    // reset because it takes the table as it then stands.
    counter.reset(bound / 3, words.size());
    WordNGrams ngrams(counter);
    for (const QString &word : words) {
        if (word.isEmpty())
            continue;
        const char16_t *position = QStringView(word).utf16();
        const char16_t *const end = position + word.size();
        while (position < end)
            ngrams.letter(NextCodePoint(position, end));
        ngrams.wordEnd();
    }
    NGramCounts counts{ngrams.corpusSize(), {}};
    counter.takeInProfileOrder(counts.ngrams);
    return counts;
}

void CountTextNGrams(QStringView text, NGramCounter &counter, NGramCounts &counts)
{
    PieceNGramCounting counting(counter, text.size());
    counting.add(text);
    counting.finish(counts);
}

PieceNGramCounting::PieceNGramCounting(NGramCounter &counter, qint64 expectedLetters)
    : m_counter(counter)
    , m_ngrams(counter)
{
    // m_ngrams took the table before this reset, which may replace it, hence follow(). Words need
    // separators, so n units hold at most n / 2 + 1 of them.
    m_counter.reset(expectedLetters, expectedLetters / 2 + 1);
    m_ngrams.follow();
}

void PieceNGramCounting::add(QStringView piece)
{
    // A letter, at least one unit, gives three n-grams and at most one word
    // end: four per unit bound the count, which is counted exactly only when
    // that bound is too big.
    const qint64 bound = m_bound + 4 * qint64(piece.size());
    if (bound > LargestCount) {
        qint64 size = m_bound;
        bool inWord = m_inWord;
        const char16_t *position = piece.utf16();
        const char16_t *const end = position + piece.size();
        while (position < end) {
            if (IsSeparator(NextCodePoint(position, end))) {
                inWord = false;
                continue;
            }
            // A word's first letter brings the word's end along: "ab c" adds 4 + 3 + 4 = 11, where
            // its units gave 16. A word carried on from the piece before has its end in m_bound
            // already.
            size += inWord ? 3 : 4;
            inWord = true;
        }
        if (size > LargestCount)
            throw ProfileError(ProfileProblem::CountOverflow);
        m_bound = size;
    } else {
        m_bound = bound;
    }
    // Counted through a copy that lives in registers.
    WordNGrams ngrams = m_ngrams;
    ngrams.follow();
    ForEachWordLetterOfPiece(
        piece, m_inWord, [&ngrams](char32_t c) { ngrams.letter(c); }, [&ngrams] { ngrams.wordEnd(); });
    // The copy alone knows of a table grown meanwhile and of the last letters of an unfinished
    // word, so it has to be written back.
    m_ngrams = ngrams;
}

void PieceNGramCounting::finish(NGramCounts &counts)
{
    m_ngrams.follow();
    // A text that stops inside a word still lacks that word's last two n-grams: "b_" and "ab_" for
    // "ab".
    if (m_inWord)
        m_ngrams.wordEnd();
    m_inWord = false;
    counts.corpusSize = m_ngrams.corpusSize();
    m_counter.takeInProfileOrder(counts.ngrams);
}

void PartNGramCounts::add(const NGramCounts &part)
{
    if (m_corpusSize + part.corpusSize > LargestCount)
        throw ProfileError(ProfileProblem::CountOverflow);
    m_corpusSize += part.corpusSize;
    // A key's first add fixes its place among those of its length, so parts must come in text
    // order.
    for (const NGramCount &ngram : part.ngrams)
        m_counter.add(ngram.key, ngram.count);
}

// Though const, this empties the counter, which is held by reference; a second call would give no
// n-grams.
void PartNGramCounts::finish(NGramCounts &counts) const
{
    counts.corpusSize = qint32(m_corpusSize);
    m_counter.takeInProfileOrder(counts.ngrams);
}

}  // namespace quendra
