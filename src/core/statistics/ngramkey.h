#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>

namespace quendra {

// An n-gram of up to three code points packed into one number: each code point
// plus one in 21 bits, the first in the lowest. 0 is never a key, and n-grams
// of different lengths never share one.
using NGramKey = quint64;

inline constexpr int KeyBits = 21;

constexpr NGramKey PackKey(char32_t first)
{
    return NGramKey(first) + 1;
}
constexpr NGramKey PackKey(char32_t first, char32_t second)
{
    return PackKey(first) | (NGramKey(second) + 1) << KeyBits;
}
constexpr NGramKey PackKey(char32_t first, char32_t second, char32_t third)
{
    return PackKey(first, second) | (NGramKey(third) + 1) << (2 * KeyBits);
}

// The key of a sequence as it stands (a lone surrogate kept as its own code
// unit, so that different texts never share a key); 0 for an empty sequence
// or one of more than three code points, which no text n-gram can equal.
NGramKey KeyOfSequence(QStringView sequence);
// The same for a sequence as UTF-8 bytes: the key of its text.
NGramKey KeyOfUtf8(std::string_view sequence);
// The sequence of a key.
QString SequenceOfKey(NGramKey key);

// Marks the start and the end of a word in its n-grams.
inline constexpr char32_t WordMark = U'_';

}  // namespace quendra
