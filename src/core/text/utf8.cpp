#include "core/text/utf8.h"

#include <QChar>
#include <QStringDecoder>

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quendra {

namespace {

// The length of the sequence a lead byte begins, 0 for a byte that begins none.
int Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

qsizetype WholeUtf8Prefix(const unsigned char *data, qsizetype size)
{
    // A sequence is at most four bytes, so its lead is among the last three
    // when its end is cut off.
    for (qsizetype i = size - 1; i >= 0 && i >= size - 3; --i) {
        if ((data[i] & 0xC0) != 0x80) {
            const int length = Utf8SequenceLength(data[i]);
            return length > 1 && i + length > size ? i : size;
        }
    }
    return size;
}

qsizetype FirstMalformedUtf8(const unsigned char *data, qsizetype size)
{
    const unsigned char *const end = data + size;
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII eight bytes at a time.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        char32_t c;
        const int length = DecodeUtf8(data + i, end, c);
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

qsizetype DecodeWellFormedUtf8(const unsigned char *data, qsizetype size, char16_t *out)
{
    char16_t *const start = out;
    const unsigned char *const end = data + size;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
#ifdef __SSE2__
            // ASCII sixteen bytes at a time: all sixteen are widened, and as
            // many kept as come before the first byte that is not ASCII.
            if (i + 16 <= size) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(chunk, zero));
                const int ascii = std::countr_zero(unsigned(_mm_movemask_epi8(chunk)) | 0x10000u);
                i += ascii;
                out += ascii;
                continue;
            }
#endif
            *out++ = lead;
            ++i;
            continue;
        }
        // Two bytes, the most common after ASCII, without the general case's tests.
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (i + 1 >= size || (data[i + 1] & 0xC0) != 0x80)
                return -1;
            *out++ = char16_t((lead & 0x1F) << 6 | (data[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        char32_t c;
        const int length = DecodeUtf8(data + i, end, c);
        if (length == 0)
            return -1;
        if (length == 4) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        } else {
            *out++ = char16_t(c);
        }
        i += length;
    }
    return out - start;
}

QString TextOfUtf8(const char *data, qsizetype size)
{
    const bool startsWithMark = size >= 3 && quint8(data[0]) == 0xEF && quint8(data[1]) == 0xBB && quint8(data[2]) == 0xBF;
    if (!startsWithMark)
        return QString::fromUtf8(data, size);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(data, size));
}

}  // namespace quendra
