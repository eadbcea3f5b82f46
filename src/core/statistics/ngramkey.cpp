/*
 * Converts between text and 64-bit keys that hold one to three code points. UTF-16 and UTF-8 input
 * give the same key for the same text, because UTF-8 that can't be decoded here is made into text
 * and packed by KeyOfSequence. Both give 0 for an empty or overlong sequence, and SequenceOfKey
 * undoes the packing.
 */
#include "core/statistics/ngramkey.h"

#include "core/text/codepoints.h"
#include "core/text/utf8.h"

#include <string>

namespace quendra {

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
    // else goes through the text, as TextOfUtf8 makes it.
    const auto *p = reinterpret_cast<const unsigned char *>(sequence.data());
    const auto *const end = p + sequence.size();
    NGramKey key = 0;
    for (int length = 0; p < end; ++length) {
        if (length == 3)
            return 0;
        char32_t c;
        const int size = DecodeUtf8(p, end, c);
        if (size == 0)
            return KeyOfSequence(TextOfUtf8(sequence.data(), qsizetype(sequence.size())));
        // For "ab" this gives 0x62 | 0x63 << 21. The added one tells U+0000 from an unused part.
        key |= (NGramKey(c) + 1) << (KeyBits * length);
        p += size;
    }
    return key;
}

QString SequenceOfKey(NGramKey key)
{
    std::u16string sequence;
    // A part in use is never zero, so the loop ends after the last one; key 0 gives an empty
    // string.
    for (; key != 0; key >>= KeyBits)
        AppendCodePoint(sequence, char32_t((key & ((NGramKey(1) << KeyBits) - 1)) - 1));
    return ToQString(sequence);
}

}  // namespace quendra
