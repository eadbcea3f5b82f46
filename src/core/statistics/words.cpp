#include "words.h"

#include "codepoints.h"

#include <array>
#include <vector>

namespace quendra {

namespace {

// Tab, ASCII punctuation, digits and delete, then every byte from 0x80 to 0xFF
// of Windows-1250 that is not a letter, as the Unicode character it stands for
// (the five undefined bytes as U+0081, U+0083, U+0088, U+0090, U+0098).
constexpr char16_t NonLetters[] = {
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
constexpr qsizetype NonLetterCount = qsizetype(std::size(NonLetters));
static_assert(NonLetterCount == 90);

// Everything that ends a word: the non-letters, the space and both line-break
// characters. The highest of them is U+2122.
constexpr char32_t SeparatorLimit = 0x2123;

constexpr std::array<bool, SeparatorLimit> makeSeparators()
{
    std::array<bool, SeparatorLimit> table{};
    for (char16_t c : NonLetters)
        table[c] = true;
    table[u' '] = table[u'\r'] = table[u'\n'] = true;
    return table;
}

constexpr std::array<bool, SeparatorLimit> Separators = makeSeparators();

bool isSeparator(char32_t c)
{
    return c < SeparatorLimit && Separators[c];
}

}  // namespace

QStringView NonLetterCharacters()
{
    return QStringView(NonLetters, NonLetterCount);
}

// One pass with the same result as the steps one after another: line breaks and
// non-letters become spaces, runs of spaces separate words once, and every
// letter is lower-cased by the simple mapping of its code point.
QStringList SplitIntoWords(const QString &text)
{
    // The lower-cased letters of the current word; a code point takes at most
    // two units whatever the mapping gives.
    std::vector<char16_t> letters(64);
    size_t length = 0;
    QStringList words;
    auto endWord = [&] {
        if (length > 0)
            words.append(QString(reinterpret_cast<const QChar *>(letters.data()), qsizetype(length)));
        length = 0;
    };

    const char16_t *position = QStringView(text).utf16();
    const char16_t *const end = position + text.size();
    while (position < end) {
        const char32_t c = nextCodePoint(position, end);
        if (isSeparator(c)) {
            endWord();
            continue;
        }
        if (length + 2 > letters.size()) [[unlikely]]
            letters.resize(2 * letters.size());
        const char32_t lower = lowerCase(c);
        if (QChar::requiresSurrogates(lower)) {
            letters[length++] = QChar::highSurrogate(lower);
            letters[length++] = QChar::lowSurrogate(lower);
        } else {
            letters[length++] = char16_t(lower);
        }
    }
    endWord();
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

QString &CollapseSpaces(QString &text)
{
    // Halving pairs until none is left shrinks every run of spaces to one.
    if (!text.contains(QLatin1String("  ")))
        return text;
    qsizetype kept = 0;
    bool afterSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ' && afterSpace)
            continue;
        afterSpace = c == u' ';
        text[kept++] = c;
    }
    text.truncate(kept);
    return text;
}

}  // namespace quendra
