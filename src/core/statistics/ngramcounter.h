#pragma once

#include "core/database/frequencies.h"
#include "core/statistics/ngramkey.h"
#include "core/statistics/ngramtable.h"

#include <algorithm>
#include <vector>

namespace quendra {

struct NGramCount {
    NGramKey key;
    qint32 count;
};

// Counts the 1-, 2- and 3-grams of words in one table, remembering per length
// the order of first occurrence, which is the order of one pass per length.
// Keys and counts stand apart, so that a probe reads keys only; a free slot
// has the count 0, so that a new key and a known one are counted alike.
// Kept by callers that count many short texts, so that the table is cleared
// rather than made anew.
class NGramCounter {
public:
    // The most distinct n-grams one count holds. Texts of a language hold far
    // fewer (a whole declaration of human rights about 2,500); random bytes
    // would grow the table without end. At this bound the table takes 72 MiB,
    // 108 MiB while it last grew.
    static constexpr size_t MostDistinct = size_t(1) << 21;

    // Empties the counter for texts of at most this many letters and words.
    void reset(qint64 letters, qint64 words)
    {
        // Short texts have nearly as many distinct n-grams as occurrences,
        // long ones far fewer; the table grows where this guess is short.
        const size_t expected = size_t(std::min<qint64>(std::min(3 * letters + words, letters + 256), 1 << 15));
        const size_t capacity = SlotCapacityFor(expected, 64);
        if (NeedsNewSlots(m_keys.size(), capacity)) {
            resize(capacity);
            return;
        }
        for (int length = 0; length < 3; ++length) {
            for (size_t i = 0; i < m_usedCount[length]; ++i) {
                m_keys[m_used[length][i]] = 0;
                m_counts[m_used[length][i]] = 0;
            }
            m_usedCount[length] = 0;
        }
        m_size = 0;
    }

    // Counts key amount times: the counts of a text's parts, each counted on
    // its own and added in text order, are those of the whole text.
    Q_ALWAYS_INLINE void add(NGramKey key, qint32 amount = 1)
    {
        size_t slot = slotOf(key);
        while (m_keys[slot] != key) {
            if (m_keys[slot] == 0) [[unlikely]] {
                insert(slot, key, amount);
                return;
            }
            slot = (slot + 1) & m_mask;
        }
        m_counts[slot] += amount;
    }

    // The counts in profile order in place of those ngrams held (a buffer
    // kept between texts is only written over, never cleared first), the
    // counter left empty: each slot is freed as its count is taken. Gives
    // the sum of the counts.
    qint64 takeInProfileOrder(std::vector<NGramCount> &ngrams);

private:
    friend class WordNGrams;

    // The table as it stands, for a counting loop that keeps it in registers:
    // good until the next insert made through the counter itself. Per
    // length, where the next new slot is noted.
    struct Slots {
        NGramKey *keys;
        qint32 *counts;
        size_t mask;
        quint32 *usedEnd[3];
    };
    Slots heldSlots()
    {
        return Slots{m_keys.data(),
                     m_counts.data(),
                     m_mask,
                     {m_used[0].data() + m_usedCount[0], m_used[1].data() + m_usedCount[1],
                      m_used[2].data() + m_usedCount[2]}};
    }
    // Takes back what a counting loop noted in held.
    void keep(const Slots &held)
    {
        m_size = 0;
        for (int length = 0; length < 3; ++length) {
            m_usedCount[length] = size_t(held.usedEnd[length] - m_used[length].data());
            m_size += m_usedCount[length];
        }
    }
    // Grows the table, if need be, so that this many more keys go in
    // without a check; false, and the table as it was, where that could
    // pass MostDistinct (whether it does is for each insert to find).
    bool makeRoom(size_t keys)
    {
        if (2 * (m_size + keys) <= m_keys.size())
            return true;
        if (m_size + keys > MostDistinct)
            return false;
        while (2 * (m_size + keys) > m_keys.size())
            grow();
        return true;
    }

    // A key's first slot: bits of its Fibonacci hash below the top, so that
    // a counting loop masks them and needs no register for a shift. Enough
    // of them for any table up to MostDistinct.
    static size_t HashOf(NGramKey key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 40); }
    static_assert(MostDistinct <= size_t(1) << 23);
    size_t slotOf(NGramKey key) const { return HashOf(key) & m_mask; }

    // Most n-grams of a short text are new: this stays small, the growing apart.
    Q_NEVER_INLINE void insert(size_t slot, NGramKey key, qint32 amount)
    {
        if (2 * (m_size + 1) > m_keys.size()) [[unlikely]] {
            growAndAdd(key, amount);
            return;
        }
        m_keys[slot] = key;
        m_counts[slot] = amount;
        const int length = lengthOf(key) - 1;
        m_used[length][m_usedCount[length]++] = quint32(slot);
        ++m_size;
    }

    Q_NEVER_INLINE void growAndAdd(NGramKey key, qint32 amount = 1)
    {
        grow();
        add(key, amount);
    }

    void resize(size_t capacity)
    {
        m_keys.assign(capacity, 0);
        m_counts.assign(capacity, 0);
        // The table holds at most capacity / 2 keys, so no list needs more;
        // one place more for a counting loop that notes every slot it counts.
        for (int length = 0; length < 3; ++length) {
            m_used[length].resize(capacity / 2 + 1);
            m_usedCount[length] = 0;
        }
        m_size = 0;
        m_mask = capacity - 1;
    }

    void grow()
    {
        if (m_size >= MostDistinct)
            throw ProfileError(ProfileProblem::TooManyNGrams);
        const std::vector<NGramKey> keys = std::move(m_keys);
        const std::vector<qint32> counts = std::move(m_counts);
        std::vector<quint32> used[3];
        size_t usedCount[3];
        for (int length = 0; length < 3; ++length) {
            used[length] = std::move(m_used[length]);
            usedCount[length] = m_usedCount[length];
        }
        resize(keys.size() * 2);
        for (int length = 0; length < 3; ++length) {
            for (size_t i = 0; i < usedCount[length]; ++i) {
                const quint32 old = used[length][i];
                size_t slot = slotOf(keys[old]);
                while (m_keys[slot] != 0)
                    slot = (slot + 1) & m_mask;
                m_keys[slot] = keys[old];
                m_counts[slot] = counts[old];
                m_used[length][m_usedCount[length]++] = quint32(slot);
                ++m_size;
            }
        }
    }

    std::vector<NGramKey> m_keys;  // 0 for a free slot
    std::vector<qint32> m_counts;  // 0 in a free slot
    // A key's length is the number of its 21-bit parts in use.
    static int lengthOf(NGramKey key) { return 1 + int(key >= NGramKey(1) << KeyBits) + int(key >= NGramKey(1) << (2 * KeyBits)); }

    // Per length, the slots in use in order of first occurrence: the first
    // m_usedCount of m_used.
    std::vector<quint32> m_used[3];
    size_t m_usedCount[3] = {0, 0, 0};
    size_t m_size = 0;
    size_t m_mask = 0;
};

// The n-grams of "_" + word + "_" for each word, one letter at a time, into a
// counter: all three lengths in one pass, each key made from the one before
// it. Small enough to be copied into a counting loop's registers and back.
//
// Unchecked, a count takes no branch for a new key: the caller has made room
// (makeRoom()) for every key it may add. Checked, it counts through the
// counter, which grows as it goes and stops at MostDistinct.
class WordNGrams {
public:
    explicit WordNGrams(NGramCounter &counter) : m_counter(&counter), m_slots(counter.heldSlots()) {}

    // Takes the counter's table as it stands (after a reset, say).
    void follow() { m_slots = m_counter->heldSlots(); }
    // Hands what was counted here back to the counter.
    void leave() { m_counter->keep(m_slots); }

    // Before counting as many as this without checks: whether the table has
    // room for the n-grams of so many text units (three a unit at most, and
    // the two of a word's end).
    bool makeRoom(qint64 units)
    {
        leave();
        const bool room = m_counter->makeRoom(size_t(3 * units + 2));
        follow();
        return room;
    }

    // The next letter of the current word.
    template<bool Checked = false>
    Q_ALWAYS_INLINE void letter(char32_t c)
    {
        const NGramKey one = PackKey(c);
        const NGramKey two = m_previousOne | one << KeyBits;
        count<1, Checked>(one);
        count<2, Checked>(two);
        // The first letter follows the mark: no 3-gram ends there.
        if (m_previousOne != MarkKey)
            count<3, Checked>(m_previousTwo | one << (2 * KeyBits));
        m_previousOne = one;
        m_previousTwo = two;
    }

    // Whether the letters so far end inside a word: no letter is the mark.
    bool inWord() const { return m_previousOne != MarkKey; }

    // The end of a word of at least one letter.
    template<bool Checked = false>
    Q_ALWAYS_INLINE void wordEnd()
    {
        count<2, Checked>(m_previousOne | MarkKey << KeyBits);
        count<3, Checked>(m_previousTwo | MarkKey << (2 * KeyBits));
        m_previousOne = MarkKey;
    }

private:
    static constexpr NGramKey MarkKey = PackKey(WordMark);

    template<int Length, bool Checked>
    Q_ALWAYS_INLINE void count(NGramKey key)
    {
        if constexpr (Checked) {
            leave();
            m_counter->add(key);
            follow();
        } else {
            // The probe stops at the key or at a free slot: either way the
            // key goes there, and the slot is noted as new only when it was
            // free. Both stops in one test (one of the two is 0), so that
            // whether the key is new takes no branch.
            size_t slot = NGramCounter::HashOf(key) & m_slots.mask;
            NGramKey held = m_slots.keys[slot];
            while (std::min(held, held ^ key) != 0) {
                slot = (slot + 1) & m_slots.mask;
                held = m_slots.keys[slot];
            }
            *m_slots.usedEnd[Length - 1] = quint32(slot);
            m_slots.usedEnd[Length - 1] += held == 0;
            m_slots.keys[slot] = key;
            ++m_slots.counts[slot];
        }
    }

    NGramCounter *m_counter;
    NGramCounter::Slots m_slots;
    // The 1- and 2-gram that end at the letter before, in "_" + word + "_".
    NGramKey m_previousOne = MarkKey;
    NGramKey m_previousTwo = 0;
};

inline qint64 NGramCounter::takeInProfileOrder(std::vector<NGramCount> &ngrams)
{
    qint64 total = 0;
    ngrams.resize(m_size);
    NGramCount *next = ngrams.data();
    NGramKey *keys = m_keys.data();
    qint32 *counts = m_counts.data();
    for (int length = 0; length < 3; ++length) {
        const quint32 *used = m_used[length].data();
        for (size_t i = 0; i < m_usedCount[length]; ++i) {
            *next++ = NGramCount{keys[used[i]], counts[used[i]]};
            total += counts[used[i]];
            keys[used[i]] = 0;
            counts[used[i]] = 0;
        }
        m_usedCount[length] = 0;
    }
    m_size = 0;
    return total;
}

}  // namespace quendra
