#pragma once

#include <QChar>
#include <QString>

#include <string>

namespace quendra {

// Letters are code points: a character outside the Basic Multilingual Plane is
// one letter, never two UTF-16 halves.

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code point at position, which moves past it. A lone surrogate, which no
// XML file can hold, reads as U+FFFD.
inline char32_t NextCodePoint(const char16_t *&position, const char16_t *end)
{
    const char16_t unit = *position++;
    if (!QChar::isSurrogate(unit))
        return unit;
    if (QChar::isHighSurrogate(unit) && position < end && QChar::isLowSurrogate(*position))
        return QChar::surrogateToUcs4(unit, *position++);
    return ReplacementCharacter;
}

// The simple one-to-one lower-case mapping, without language-specific rules.
inline char32_t LowerCase(char32_t c)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    // Qt leaves the capital I with dot above as it stands because its full
    // mapping has two letters; its simple mapping is i.
    if (c == 0x0130)
        return U'i';
    return QChar::toLower(c);
}

inline void AppendCodePoint(std::u16string &text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text.push_back(QChar::highSurrogate(c));
        text.push_back(QChar::lowSurrogate(c));
    } else {
        text.push_back(char16_t(c));
    }
}

inline QString ToQString(const std::u16string &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// How many letters text holds, a lone surrogate counting as one.
inline qsizetype CodePointCount(const char16_t *text, qsizetype size)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < size; ++i)
        pairs += ((text[i] & 0xFC00) == 0xD800) & ((text[i + 1] & 0xFC00) == 0xDC00);
    return size - pairs;
}

}  // namespace quendra
