#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstring>

namespace quendra {

// A check of bytes against damage, not against a forger: eight independent
// lanes of multiply and shift over 8-byte words, so that the processor
// works on all of them at once and the sum keeps up with reading memory.
inline quint64 ChecksumOf(const char *data, size_t size)
{
    constexpr quint64 Factor = 0x9E3779B97F4A7C15ull;
    constexpr int Lanes = 8;
    quint64 lanes[Lanes] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                            0x082EFA98EC4E6C89ull, 0x452821E638D01377ull, 0xBE5466CF34E90C6Cull,
                            0xC0AC29B7C97C50DDull, 0x3F84D5B5B5470917ull};
    size_t at = 0;
    for (; at + 8 * Lanes <= size; at += 8 * Lanes) {
        for (int lane = 0; lane < Lanes; ++lane) {
            quint64 word;
            std::memcpy(&word, data + at + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * Factor;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    quint64 hash = quint64(size) * Factor;
    for (; at < size; ++at)
        hash = (hash ^ quint8(data[at])) * 0x100000001B3ull;
    for (const quint64 lane : lanes) {
        hash = (hash ^ lane) * Factor;
        hash ^= hash >> 31;
    }
    return hash;
}

}  // namespace quendra
