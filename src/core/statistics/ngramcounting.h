#pragma once

#include "core/statistics/ngramcounter.h"
#include "core/text/textcleaning.h"

#include <QStringList>
#include <QStringView>

#include <vector>

namespace quendra {

struct NGramCounts {
    qint32 corpusSize = 0;
    std::vector<NGramCount> ngrams;
};
NGramCounts CountNGrams(const QStringList &words);

// The same for SplitIntoWords(text) without making the words, through counter,
// into counts (whose buffer is reused); the text cleaned first unless it is
// to be counted as given.
void CountTextNGrams(QStringView text, NGramCounter &counter, NGramCounts &counts,
                     TextForm form = TextForm::Cleaned);

// The same for a text given in pieces, so that only the counts are held, never
// the text: a word may run on from one piece into the next, and the text is
// cleaned as a whole would be. A piece may end anywhere but between the two
// halves of a surrogate pair.
class PieceNGramCounting {
public:
    // Empties counter for a text of about this many letters (it grows as needed).
    PieceNGramCounting(NGramCounter &counter, qint64 expectedLetters, TextForm form = TextForm::Cleaned);

    // Throws ProfileError (CountOverflow) when the text's n-grams would pass
    // 2,147,483,647; nothing of that piece is counted then.
    void add(QStringView piece);
    // Ends the text: its counts in profile order into counts (whose buffer is reused).
    void finish(NGramCounts &counts);

private:
    void count(QStringView piece);

    NGramCounter &m_counter;
    WordNGrams m_ngrams;  // whether the text so far ends inside a word too
    qint64 m_bound = 0;  // no fewer n-grams than counted so far, the current word's end included
    TextForm m_form;
    TextCleaner m_cleaner;
    QString m_cleaned;  // of the current piece
};

// The counts of a text made of parts that each begin and end at a word
// boundary, each part counted on its own (on another thread, say) and added
// here in text order: the counts of the whole text, in its order, since each
// n-gram first occurs in the first part that holds it.
class PartNGramCounts {
public:
    explicit PartNGramCounts(NGramCounter &counter) : m_counter(counter) { m_counter.reset(1 << 15, 1 << 14); }

    // Throws ProfileError (CountOverflow) when the whole would pass 2,147,483,647.
    void add(const NGramCounts &part);
    void finish(NGramCounts &counts) const;

private:
    NGramCounter &m_counter;
    qint64 m_corpusSize = 0;
};

}  // namespace quendra
