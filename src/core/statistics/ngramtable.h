#pragma once

#include "core/statistics/ngramkey.h"

#include <QtGlobal>

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace quendra {

// Asks for the memory at address, to be read soon after. Always inlined:
// the compiler takes a call of it for one without effect and drops it.
Q_ALWAYS_INLINE void PrefetchMemory(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// How both open-addressing tables below lay out their slots: a power of two
// of them, at most half in use, a key's search starting at the slot named by
// the top bits of its Fibonacci hash.
constexpr size_t SlotCapacityFor(size_t expected, size_t smallest)
{
    size_t capacity = smallest;
    while (capacity < 2 * expected)
        capacity *= 2;
    return capacity;
}

// Whether a table of current slots is made anew rather than cleared for this
// capacity: it is too small, or far too big to clear slot by slot.
constexpr bool NeedsNewSlots(size_t current, size_t capacity)
{
    return capacity > current || (current > 8 * capacity && current > 4096);
}

// The shift that keeps the top log2(capacity) bits of a hash.
constexpr int SlotShiftFor(size_t capacity)
{
    int shift = 64;
    for (size_t c = capacity; c > 1; c /= 2)
        --shift;
    return shift;
}

constexpr size_t FirstSlotOf(NGramKey key, int shift)
{
    return size_t((key * 0x9E3779B97F4A7C15ull) >> shift);
}

// An open-addressing hash table from key to Value.
template<typename Value>
class NGramTable {
public:
    explicit NGramTable(size_t expected = 0) { resize(SlotCapacityFor(expected, 16)); }
    NGramTable(const NGramTable &other) { *this = other; }
    NGramTable(NGramTable &&other) noexcept { *this = std::move(other); }
    NGramTable &operator=(const NGramTable &other)
    {
        m_slots = other.m_slots;
        m_used = other.m_used;
        m_read = other.isOwn() ? m_slots.data() : other.m_read;
        m_mask = other.m_mask;
        m_shift = other.m_shift;
        m_size = other.m_size;
        return *this;
    }
    NGramTable &operator=(NGramTable &&other) noexcept
    {
        const bool own = other.isOwn();
        m_slots = std::move(other.m_slots);
        m_used = std::move(other.m_used);
        m_read = own ? m_slots.data() : other.m_read;
        m_mask = other.m_mask;
        m_shift = other.m_shift;
        m_size = other.m_size;
        return *this;
    }

    // Empties the table for about expected keys: only the slots in use are
    // cleared, unless the table is far too small or far too big for them.
    void reset(size_t expected)
    {
        const size_t capacity = SlotCapacityFor(expected, 16);
        if (NeedsNewSlots(m_slots.size(), capacity)) {
            resize(capacity);
            return;
        }
        for (quint32 index : m_used)
            m_slots[index] = Slot{};
        m_used.clear();
        m_size = 0;
    }

    // The value under key, value-initialised and inserted when missing.
    Q_ALWAYS_INLINE Value &findOrInsert(NGramKey key, bool &inserted)
    {
        Q_ASSERT(isOwn());
        size_t index = slotOf(key);
        while (m_slots[index].key != key) {
            if (m_slots[index].key == 0) [[unlikely]]
                return insert(index, key, inserted);
            index = (index + 1) & m_mask;
        }
        inserted = false;
        return m_slots[index].value;
    }

    const Value *find(NGramKey key) const
    {
        for (size_t index = slotOf(key);; index = (index + 1) & m_mask) {
            if (m_read[index].key == key)
                return &m_read[index].value;
            if (m_read[index].key == 0)
                return nullptr;
        }
    }

    // Asks for the slot of key from memory, for a find() soon after.
    void prefetch(NGramKey key) const { PrefetchMemory(&m_read[slotOf(key)]); }

    size_t size() const { return m_size; }

    struct Slot {
        NGramKey key = 0;
        Value value{};
    };
    // The slots as laid out: what a copy of the table on disk keeps.
    std::span<const Slot> slotArray() const { return std::span<const Slot>(m_read, m_mask + 1); }
    // Reads slots laid out by a table of this kind where they are (a mapped
    // file), never writing them; a reset() makes the table its own again.
    // held is how many of them hold a key. Refused, the table left as it
    // was, unless their number is a power of two from 16 and at most half
    // hold a key: a search then always ends. That held is right, and that
    // each key sits where a search finds it, is the caller's to know.
    bool view(std::span<const Slot> laid, size_t held)
    {
        const size_t capacity = laid.size();
        if (capacity < 16 || (capacity & (capacity - 1)) != 0 || 2 * held > capacity)
            return false;
        m_slots = {};
        m_used = {};
        m_read = laid.data();
        m_size = held;
        m_mask = capacity - 1;
        m_shift = SlotShiftFor(capacity);
        return true;
    }
    // Whether the slots are the table's own (not those of view()).
    bool isOwn() const { return m_read == m_slots.data(); }
    // Every value, in the order in which their keys came.
    template<typename Visit>
    void forEach(Visit &&visit)
    {
        Q_ASSERT(isOwn());
        for (quint32 index : m_used)
            visit(m_slots[index].value);
    }

private:
    Q_NEVER_INLINE Value &insert(size_t index, NGramKey key, bool &inserted)
    {
        if (2 * (m_size + 1) > m_slots.size()) {
            grow();
            return findOrInsert(key, inserted);
        }
        m_slots[index].key = key;
        m_used.push_back(quint32(index));
        ++m_size;
        inserted = true;
        return m_slots[index].value;
    }

    size_t slotOf(NGramKey key) const { return FirstSlotOf(key, m_shift); }

    void resize(size_t capacity)
    {
        m_slots.assign(capacity, Slot{});
        m_read = m_slots.data();
        m_used.clear();
        m_size = 0;
        m_mask = capacity - 1;
        m_shift = SlotShiftFor(capacity);
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        std::vector<quint32> used = std::move(m_used);
        const size_t size = m_size;
        resize(old.size() * 2);
        for (quint32 oldIndex : used) {
            size_t index = slotOf(old[oldIndex].key);
            while (m_slots[index].key != 0)
                index = (index + 1) & m_mask;
            m_slots[index] = std::move(old[oldIndex]);
            m_used.push_back(quint32(index));
        }
        m_size = size;
    }

    std::vector<Slot> m_slots;
    std::vector<quint32> m_used;  // the slots that hold a key
    const Slot *m_read = nullptr;  // what find() reads: m_slots, or the slots of view()
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_size = 0;
};

}  // namespace quendra
