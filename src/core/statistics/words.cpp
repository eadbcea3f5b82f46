#include "core/statistics/words.h"

#include "core/statistics/wordletters.h"

#include <vector>

namespace quendra {

const std::array<char16_t, SeparatorLimit> &LowerLetters()
{
    static const std::array<char16_t, SeparatorLimit> table = [] {
        std::array<char16_t, SeparatorLimit> lower{};
        for (char32_t c = 0; c < SeparatorLimit; ++c)
            lower[c] = IsSeparator(c) ? NotALetter : char16_t(LowerCase(c));
        return lower;
    }();
    return table;
}

QStringView NonLetterCharacters()
{
    return QStringView(NonLetters, NonLetterCount);
}

// One pass with the same result as the steps one after another: line breaks and
// non-letters become spaces, runs of spaces separate words once, and every
// letter is lower-cased by the simple mapping of its code point.
QStringList SplitIntoWords(const QString &text)
{
    // The letters of the current word; a code point takes at most two units.
    std::vector<char16_t> letters(64);
    size_t length = 0;
    QStringList words;
    ForEachWordLetter(
        text,
        [&](char32_t letter) {
            if (length + 2 > letters.size()) [[unlikely]]
                letters.resize(2 * letters.size());
            if (QChar::requiresSurrogates(letter)) {
                letters[length++] = QChar::highSurrogate(letter);
                letters[length++] = QChar::lowSurrogate(letter);
            } else {
                letters[length++] = char16_t(letter);
            }
        },
        [&] {
            words.append(QString(reinterpret_cast<const QChar *>(letters.data()), qsizetype(length)));
            length = 0;
        });
    return words;
}

QString &LineBreaksToSpaces(QString &text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString &ReplaceCharacters(QString &text, QStringView fromSet, QStringView toSet)
{
    // Applying each position of the sets to the whole text in turn is the same
    // as applying them all in turn to each character.
    const qsizetype count = std::min(fromSet.size(), toSet.size());
    for (QChar &c : text) {
        for (qsizetype i = 0; i < count; ++i) {
            if (c == fromSet[i])
                c = toSet[i];
        }
    }
    return text;
}

}  // namespace quendra
