#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>

namespace quendra {

// UTF-8 as the program reads it everywhere: well formed means no overlong
// forms, no surrogates, nothing past U+10FFFF and no sequence cut off. What a
// caller makes of the rest (U+FFFD, a repair, an error) is its own choice.

// The well-formed sequence at p, which must be before end: its length (1 to 4)
// with its code point in c, or 0 when the bytes at p are not one. Reads no
// byte past the first that does not fit, so a text ending in a zero byte may
// pass an end up to four bytes on.
inline int DecodeUtf8(const unsigned char *p, const unsigned char *end, char32_t &c)
{
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    const std::ptrdiff_t available = end - p;
    auto within = [](unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; };
    // Two bytes are the most common after ASCII: Latin letters with marks,
    // Greek, Cyrillic.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (available < 2 || !within(p[1], 0x80, 0xBF))
            return 0;
        c = char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    // The second byte's narrower ranges after E0, ED, F0 and F4 rule out the
    // overlong forms, the surrogates and the values past U+10FFFF.
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        if (available < 3 || !within(p[1], low, high) || !within(p[2], 0x80, 0xBF))
            return 0;
        c = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        if (available < 4 || !within(p[1], low, high) || !within(p[2], 0x80, 0xBF) || !within(p[3], 0x80, 0xBF))
            return 0;
        c = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// The bytes of data before a sequence that its end cuts off: all of them when
// the last lead byte's sequence is complete (or no sequence at all).
qsizetype WholeUtf8Prefix(const unsigned char *data, qsizetype size);

// The offset of the first byte of data that does not begin a well-formed
// sequence, or -1 when all of it is well formed.
qsizetype FirstMalformedUtf8(const unsigned char *data, qsizetype size);

// Well-formed UTF-8 as UTF-16 into out, which has room for size units: the
// number of units written, or -1 when the bytes are not all well formed (out
// then holds an unfinished part).
qsizetype DecodeWellFormedUtf8(const unsigned char *data, qsizetype size, char16_t *out);

// UTF-8 as text, every character as it stands: unlike QString::fromUtf8, a
// U+FEFF at the start is kept, since inside a document it is a letter and
// no byte-order mark. Malformed bytes read as U+FFFD.
QString TextOfUtf8(const char *data, qsizetype size);
inline QString TextOfUtf8(const char *text)
{
    return TextOfUtf8(text, qsizetype(qstrlen(text)));
}

}  // namespace quendra
