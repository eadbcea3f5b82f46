#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace quendra {

// An n-gram of up to three code points packed into one number: each code point
// plus one in 21 bits, the first in the lowest. 0 is never a key, and n-grams
// of different lengths never share one.
using NGramKey = quint64;

inline constexpr int KeyBits = 21;

constexpr NGramKey packKey(char32_t first)
{
    return NGramKey(first) + 1;
}
constexpr NGramKey packKey(char32_t first, char32_t second)
{
    return packKey(first) | (NGramKey(second) + 1) << KeyBits;
}
constexpr NGramKey packKey(char32_t first, char32_t second, char32_t third)
{
    return packKey(first, second) | (NGramKey(third) + 1) << (2 * KeyBits);
}

// The key of a sequence as it stands (a lone surrogate kept as its own code
// unit, so that different texts never share a key); 0 for an empty sequence
// or one of more than three code points, which no text n-gram can equal.
NGramKey keyOfSequence(QStringView sequence);
// The sequence of a key.
QString sequenceOfKey(NGramKey key);

// An open-addressing hash table from key to Value.
template<typename Value>
class NGramTable {
public:
    explicit NGramTable(size_t expected = 0)
    {
        size_t capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        resize(capacity);
    }

    // The value under key, value-initialised and inserted when missing.
    Value &findOrInsert(NGramKey key, bool &inserted)
    {
        size_t index = slotOf(key);
        while (m_slots[index].key != key) {
            if (m_slots[index].key == 0) {
                if (2 * (m_size + 1) > m_slots.size()) {
                    grow();
                    return findOrInsert(key, inserted);
                }
                m_slots[index].key = key;
                ++m_size;
                inserted = true;
                return m_slots[index].value;
            }
            index = (index + 1) & m_mask;
        }
        inserted = false;
        return m_slots[index].value;
    }

    const Value *find(NGramKey key) const
    {
        for (size_t index = slotOf(key);; index = (index + 1) & m_mask) {
            if (m_slots[index].key == key)
                return &m_slots[index].value;
            if (m_slots[index].key == 0)
                return nullptr;
        }
    }

    size_t size() const { return m_size; }

private:
    struct Slot {
        NGramKey key = 0;
        Value value{};
    };

    size_t slotOf(NGramKey key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    void resize(size_t capacity)
    {
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_shift = 64;
        for (size_t c = capacity; c > 1; c /= 2)
            --m_shift;
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        resize(old.size() * 2);
        for (Slot &slot : old) {
            if (slot.key == 0)
                continue;
            size_t index = slotOf(slot.key);
            while (m_slots[index].key != 0)
                index = (index + 1) & m_mask;
            m_slots[index] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_size = 0;
};

struct NGramCount {
    NGramKey key;
    qint32 count;
};

// The n-grams of a word list with their counts, in profile order (1-grams,
// 2-grams, 3-grams, each by first occurrence), and the total: what
// BuildFrequencyProfile makes, without the texts. Throws ProfileError
// (CountOverflow) when the total would pass 2,147,483,647.
struct NGramCounts {
    qint32 corpusSize = 0;
    std::vector<NGramCount> ngrams;
};
NGramCounts countNGrams(const QStringList &words);

}  // namespace quendra
