#pragma once

#include "core/statistics/ngramkey.h"

#include <QtGlobal>

#include <cstddef>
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
            if (m_slots[index].key == key)
                return &m_slots[index].value;
            if (m_slots[index].key == 0)
                return nullptr;
        }
    }

    // Asks for the slot of key from memory, for a find() soon after.
    void prefetch(NGramKey key) const { PrefetchMemory(&m_slots[slotOf(key)]); }

    size_t size() const { return m_size; }

    struct Slot {
        NGramKey key = 0;
        Value value{};
    };
    // The slots as laid out, and which of them hold a key in the order the
    // keys came: what a copy of the table on disk keeps.
    const std::vector<Slot> &slotArray() const { return m_slots; }
    const std::vector<quint32> &usedSlots() const { return m_used; }
    // Takes slots laid out by a table of this kind. Refused, the table left
    // as it was, unless their number is a power of two from 16, at most half
    // hold a key and used names exactly those, each once: a search then
    // always ends. Whether each key sits where a search finds it is the
    // caller's to know.
    bool adopt(std::vector<Slot> &&laid, std::vector<quint32> &&used)
    {
        const size_t capacity = laid.size();
        if (capacity < 16 || (capacity & (capacity - 1)) != 0 || 2 * used.size() > capacity)
            return false;
        size_t held = 0;
        for (const Slot &slot : laid)
            held += slot.key != 0 ? 1 : 0;
        if (held != used.size())
            return false;
        std::vector<bool> named(capacity, false);
        for (const quint32 index : used) {
            if (index >= capacity || laid[index].key == 0 || named[index])
                return false;
            named[index] = true;
        }
        m_slots = std::move(laid);
        m_used = std::move(used);
        m_size = m_used.size();
        m_mask = capacity - 1;
        m_shift = SlotShiftFor(capacity);
        return true;
    }

    // Every value, in the order in which their keys came.
    template<typename Visit>
    void forEach(Visit &&visit)
    {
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
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_size = 0;
};

}  // namespace quendra
