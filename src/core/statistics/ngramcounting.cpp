#include "core/statistics/ngramcounting.h"

#include "core/database/frequencies.h"
#include "core/statistics/wordletters.h"
#include "core/text/codepoints.h"

#include <algorithm>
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
    qint64 size = 0;
    for (const QString &word : words) {
        if (!word.isEmpty())
            size += 3 * qint64(CodePointCount(QStringView(word).utf16(), word.size())) + 1;
    }
    if (size > LargestCount)
        throw ProfileError(ProfileProblem::CountOverflow);
    return bound;
}

// ForEachWordLetterOfPiece into ngrams, which tells whether the text so far
// ends inside a word. Taken and given back whole, so that it lives in
// registers.
template<bool Checked>
Q_NEVER_INLINE WordNGrams CountLettersOfPiece(QStringView piece, WordNGrams ngrams)
{
    static_assert(Separators[WordMark]);
    const char16_t *position = piece.utf16();
    const char16_t *const end = position + piece.size();
    const char16_t *const lower = LowerLetters().data();
    while (position < end) {
        if (*position < SeparatorLimit) [[likely]] {
            const char16_t c = lower[*position++];
            if (c != NotALetter)
                ngrams.letter<Checked>(c);
            else if (ngrams.inWord())
                ngrams.wordEnd<Checked>();
            continue;
        }
        const char32_t c = NextCodePoint(position, end);
        if (!IsSeparator(c))
            ngrams.letter<Checked>(LowerCase(c));
        else if (ngrams.inWord())
            ngrams.wordEnd<Checked>();
    }
    return ngrams;
}

}  // namespace

NGramCounts CountNGrams(const QStringList &words)
{
    const qint64 bound = CheckCorpusSize(words);
    NGramCounter counter;
    counter.reset(bound / 3, words.size());
    WordNGrams ngrams(counter);
    for (const QString &word : words) {
        if (word.isEmpty())
            continue;
        const char16_t *position = QStringView(word).utf16();
        const char16_t *const end = position + word.size();
        if (ngrams.makeRoom(word.size())) {
            while (position < end)
                ngrams.letter(NextCodePoint(position, end));
            ngrams.wordEnd();
        } else {
            while (position < end)
                ngrams.letter<true>(NextCodePoint(position, end));
            ngrams.wordEnd<true>();
        }
    }
    ngrams.leave();
    // Each n-gram of a word counted once: 3 × letters + 1 for each word.
    NGramCounts counts;
    counts.corpusSize = qint32(counter.takeInProfileOrder(counts.ngrams));
    return counts;
}

void CountTextNGrams(QStringView text, NGramCounter &counter, NGramCounts &counts, TextForm form)
{
    QString buffer;
    PieceNGramCounting counting(counter, text.size(), TextForm::AsGiven);
    counting.add(form == TextForm::Cleaned ? CleanText(text, buffer) : text);
    counting.finish(counts);
}

PieceNGramCounting::PieceNGramCounting(NGramCounter &counter, qint64 expectedLetters, TextForm form)
    : m_counter(counter)
    , m_ngrams(counter)
    , m_form(form)
{
    m_counter.reset(expectedLetters, expectedLetters / 2 + 1);
    m_ngrams.follow();
}

void PieceNGramCounting::add(QStringView piece)
{
    if (m_form == TextForm::AsGiven) {
        count(piece);
        return;
    }
    m_cleaned.resize(0);
    m_cleaner.add(piece, m_cleaned);
    count(m_cleaned);
}

void PieceNGramCounting::count(QStringView piece)
{
    // A letter, at least one unit, gives three n-grams and at most one word
    // end: four per unit bound the count, which is counted exactly only when
    // that bound is too big.
    const qint64 bound = m_bound + 4 * qint64(piece.size());
    if (bound > LargestCount) {
        qint64 size = m_bound;
        bool inWord = m_ngrams.inWord();
        const char16_t *position = piece.utf16();
        const char16_t *const end = position + piece.size();
        while (position < end) {
            if (IsSeparator(NextCodePoint(position, end))) {
                inWord = false;
                continue;
            }
            size += inWord ? 3 : 4;
            inWord = true;
        }
        if (size > LargestCount)
            throw ProfileError(ProfileProblem::CountOverflow);
        m_bound = size;
    } else {
        m_bound = bound;
    }
    // Counted through a copy that lives in registers, a stretch at a time,
    // each one without checks where the table has room for all it may add.
    WordNGrams ngrams = m_ngrams;
    constexpr qsizetype Stretch = 256;
    while (!piece.isEmpty()) {
        qsizetype size = std::min(piece.size(), Stretch);
        // A pair of surrogates stays in one stretch.
        if (size < piece.size() && QChar::isHighSurrogate(piece[size - 1].unicode()))
            ++size;
        const QStringView stretch = piece.first(size);
        piece = piece.sliced(size);
        if (ngrams.makeRoom(size))
            ngrams = CountLettersOfPiece<false>(stretch, ngrams);
        else
            ngrams = CountLettersOfPiece<true>(stretch, ngrams);
    }
    ngrams.leave();
    m_ngrams = ngrams;
}

void PieceNGramCounting::finish(NGramCounts &counts)
{
    if (m_form == TextForm::Cleaned) {
        m_cleaned.resize(0);
        m_cleaner.finish(m_cleaned);
        count(m_cleaned);
    }
    m_ngrams.follow();
    if (m_ngrams.inWord())
        m_ngrams.wordEnd<true>();
    counts.corpusSize = qint32(m_counter.takeInProfileOrder(counts.ngrams));
}

void PartNGramCounts::add(const NGramCounts &part)
{
    if (m_corpusSize + part.corpusSize > LargestCount)
        throw ProfileError(ProfileProblem::CountOverflow);
    m_corpusSize += part.corpusSize;
    for (const NGramCount &ngram : part.ngrams)
        m_counter.add(ngram.key, ngram.count);
}

void PartNGramCounts::finish(NGramCounts &counts) const
{
    counts.corpusSize = qint32(m_corpusSize);
    m_counter.takeInProfileOrder(counts.ngrams);
}

}  // namespace quendra
