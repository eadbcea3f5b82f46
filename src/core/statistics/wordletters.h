#pragma once

#include "core/text/codepoints.h"

#include <QStringView>

#include <array>

namespace quendra {

// Tab, ASCII punctuation, digits and delete, then every byte from 0x80 to 0xFF
// of Windows-1250 that is not a letter, as the Unicode character it stands for
// (the five undefined bytes as U+0081, U+0083, U+0088, U+0090, U+0098).
inline constexpr char16_t NonLetters[] = {
    u'\t',
    u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9',
    u':', u';', u'<', u'=', u'>', u'?', u'@',
    u'[', u'\\', u']', u'^', u'_', u'`',
    u'{', u'|', u'}', u'~', u'\x7F',
    u'\u20AC', u'\u0081', u'\u201A', u'\u0083', u'\u201E', u'\u2026', u'\u2020', u'\u2021', u'\u0088',
    u'\u2030', u'\u2039', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013',
    u'\u2014', u'\u0098', u'\u2122', u'\u203A', u'\u00A0', u'\u02C7', u'\u02D8', u'\u00A4', u'\u00A6',
    u'\u00A7', u'\u00A8', u'\u00A9', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u00B0', u'\u00B1',
    u'\u02DB', u'\u00B4', u'\u00B6', u'\u00B7', u'\u00B8', u'\u00BB', u'\u02DD', u'\u00D7', u'\u00F7',
    u'\u02D9',
};
inline constexpr qsizetype NonLetterCount = qsizetype(std::size(NonLetters));
static_assert(NonLetterCount == 90);

// Everything that ends a word: the non-letters, the space and both line-break
// characters, and those the database file cannot hold (the other controls
// below the space, U+FFFE and U+FFFF): a letter is what a stored n-gram can
// keep. The highest below U+FFFE is U+2122.
inline constexpr char32_t SeparatorLimit = 0x2123;

constexpr std::array<bool, SeparatorLimit> MakeSeparators()
{
    std::array<bool, SeparatorLimit> table{};
    for (char16_t c : NonLetters)
        table[c] = true;
    for (char16_t c = 0; c < 0x20; ++c)
        table[c] = true;
    table[u' '] = table[u'\r'] = table[u'\n'] = true;
    return table;
}

inline constexpr std::array<bool, SeparatorLimit> Separators = MakeSeparators();

inline bool IsSeparator(char32_t c)
{
    return c < SeparatorLimit ? Separators[c] : c == 0xFFFE || c == 0xFFFF;
}

// Below SeparatorLimit, where nearly every text unit lies: NotALetter for a
// separator, else the lower-case letter, both in one look-up.
inline constexpr char16_t NotALetter = 0xFFFF;
const std::array<char16_t, SeparatorLimit> &LowerLetters();

// The letters of a text given in pieces, word by word, as SplitIntoWords gives
// them: each letter lower-cased to letter(c), the end of each word to
// wordEnd(). Line breaks and non-letters end words as spaces do; runs of them
// end a word once. inWord carries from piece to piece whether the text so far
// ends inside a word, whose end then comes with a later piece (or is the
// caller's to give at the end of the text).
template<typename Letter, typename WordEnd>
void ForEachWordLetterOfPiece(QStringView piece, bool &inWord, Letter &&letter, WordEnd &&wordEnd)
{
    const char16_t *position = piece.utf16();
    const char16_t *const end = position + piece.size();
    const char16_t *const lower = LowerLetters().data();
    bool within = inWord;
    while (position < end) {
        if (*position < SeparatorLimit) [[likely]] {
            const char16_t c = lower[*position++];
            if (c == NotALetter) {
                if (within)
                    wordEnd();
                within = false;
                continue;
            }
            letter(c);
            within = true;
            continue;
        }
        const char32_t c = NextCodePoint(position, end);
        if (IsSeparator(c)) {
            if (within)
                wordEnd();
            within = false;
            continue;
        }
        letter(LowerCase(c));
        within = true;
    }
    inWord = within;
}

// The same for a whole text.
template<typename Letter, typename WordEnd>
void ForEachWordLetter(QStringView text, Letter &&letter, WordEnd &&wordEnd)
{
    bool inWord = false;
    ForEachWordLetterOfPiece(text, inWord, letter, wordEnd);
    if (inWord)
        wordEnd();
}

}  // namespace quendra
