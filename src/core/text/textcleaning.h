#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <vector>

namespace quendra {

// How a text is counted: cleaned (below), as everywhere by default, or as it
// was given, every character as it stands.
enum class TextForm {
    Cleaned,
    AsGiven,
};

// Brings a text to the form its n-grams are counted in, for learning and
// identifying alike, so that a typed text meets what was learnt:
// - Unicode NFC, so that a letter typed composed and one stored decomposed
//   are one letter;
// - invisible format characters (byte-order mark, zero-width space, word
//   joiner, soft hyphen, direction marks, variation selectors) deleted, so
//   that the words run through them; the zero-width joiner and non-joiner stay
//   between letters of the scripts that write with them (Arabic, Syriac,
//   Mongolian, N'Ko and the Brahmic scripts);
// - noise taken out, each piece becoming a word break: web addresses (a
//   scheme with "://", or "www."), e-mail addresses, @mentions, HTML and XML
//   tags, digits and other numbers, and symbols (currency, mathematical,
//   pictographs and emoji with their modifiers and keycaps);
// - the # of a hashtag deleted, the word staying;
// - a character reference (&eacute;, &#233;, &#xE9;) replaced by the letter
//   it stands for, so that the word stays whole; one for anything else (&amp;,
//   &nbsp;, an unknown name) is a word break, and one for a format character
//   is deleted as that character would be.
// Web and e-mail addresses, mentions and references are ASCII: they end at the
// first other character.
//
// A text given in pieces is cleaned into the same text as the whole, however
// it is cut: what the next piece could still change (an address or a tag
// running on, a combining sequence) is held back until it is known.
class TextCleaner {
public:
    // The cleaned text of everything given so far, up to where a later piece
    // can change nothing, appended to out.
    void add(QStringView piece, QString &out);
    // The rest at the text's end, appended to out; then ready for another text.
    void finish(QString &out);

    // Where the scan stands between pieces.
    struct State {
        char32_t before = U' ';                 // the last character read, before any deleted
        // The letter of the current word (0 for none) whose script decides whether a joiner stays.
        char32_t lastLetter = 0;
    };

private:
    void normalizeFrom(QString &out, qsizetype from, bool atEnd);

    State m_state;
    QString m_held;     // the text not yet read, from where reading stopped
    QString m_pending;  // cleaned, not yet brought to NFC
};

// A whole text cleaned: text itself when cleaning leaves it as it is (most
// plain texts, at no cost but one look at each unit), else the cleaned text,
// kept in buffer.
QStringView CleanText(QStringView text, QString &buffer);
QString CleanText(QStringView text);

// The same, with where in text each unit of the cleaned text comes from, and
// after the last the end of text; none when the text is itself.
QStringView CleanText(QStringView text, QString &buffer, std::vector<qsizetype> &offsets);

// Where text may be cut so that its two parts, each cleaned on its own, give
// the text cleaned whole: after its last space, tab or line break that no tag
// begun before it runs on over; 0 when there is none.
qsizetype LastCleanCut(QStringView text);

}  // namespace quendra
