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
// Keys and counts stand apart, so that a probe reads keys only. Kept by
// callers that count many short texts, so that the table is cleared rather
// than made anew.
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
            for (size_t i = 0; i < m_usedCount[length]; ++i)
                m_keys[m_used[length][i]] = 0;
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
    // counter left empty: each slot is freed as its count is taken.
    void takeInProfileOrder(std::vector<NGramCount> &ngrams);

private:
    friend class WordNGrams;

    // The table as it stands, for a counting loop that keeps it in registers:
    // good until the next insert.
    struct Slots {
        NGramKey *keys;
        qint32 *counts;
        size_t mask;
        int shift;
    };
    Slots heldSlots() { return Slots{m_keys.data(), m_counts.data(), m_mask, m_shift}; }
    // Whether one more key needs a larger table.
    bool isFull() const { return 2 * (m_size + 1) > m_keys.size(); }
    // Notes the new key of length put into slot.
    template<int Length>
    void noteNew(size_t slot)
    {
        m_used[Length - 1][m_usedCount[Length - 1]++] = quint32(slot);
        ++m_size;
    }

    size_t slotOf(NGramKey key) const { return FirstSlotOf(key, m_shift); }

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
        m_counts.resize(capacity);
        // The table holds fewer than capacity / 2 keys, so no list needs more.
        for (int length = 0; length < 3; ++length) {
            m_used[length].resize(capacity / 2);
            m_usedCount[length] = 0;
        }
        m_size = 0;
        m_mask = capacity - 1;
        m_shift = SlotShiftFor(capacity);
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
    std::vector<qint32> m_counts;
    // A key's length is the number of its 21-bit parts in use.
    static int lengthOf(NGramKey key) { return 1 + int(key >= NGramKey(1) << KeyBits) + int(key >= NGramKey(1) << (2 * KeyBits)); }

    // Per length, the slots in use in order of first occurrence: the first
    // m_usedCount of m_used.
    std::vector<quint32> m_used[3];
    size_t m_usedCount[3] = {0, 0, 0};
    size_t m_size = 0;
    size_t m_mask = 0;
    int m_shift = 64;
};

// The n-grams of "_" + word + "_" for each word, one letter at a time, into a
// counter: all three lengths in one pass. Small enough to be copied into a
// counting loop's registers and back.
class WordNGrams {
public:
    explicit WordNGrams(NGramCounter &counter) : m_counter(&counter), m_slots(counter.heldSlots()) {}

    // Takes the counter's table as it stands (after a reset, say).
    void follow() { m_slots = m_counter->heldSlots(); }

    // The next letter of the current word.
    Q_ALWAYS_INLINE void letter(char32_t c)
    {
        ++m_letters;
        count<1>(PackKey(c));
        count<2>(PackKey(m_previous, c));
        if (m_letters > 1)
            count<3>(PackKey(m_beforePrevious, m_previous, c));
        m_beforePrevious = m_previous;
        m_previous = c;
    }

    // The end of a word of at least one letter.
    Q_ALWAYS_INLINE void wordEnd()
    {
        count<2>(PackKey(m_previous, WordMark));
        count<3>(PackKey(m_beforePrevious, m_previous, WordMark));
        m_corpusSize += 3 * m_letters + 1;
        m_beforePrevious = 0;
        m_previous = WordMark;
        m_letters = 0;
    }

    // Callers make sure beforehand that the total stays within 2,147,483,647.
    qint32 corpusSize() const { return m_corpusSize; }

private:
    // NGramCounter::add() of a key of Length over the slots held here.
    template<int Length>
    Q_ALWAYS_INLINE void count(NGramKey key)
    {
        size_t slot = FirstSlotOf(key, m_slots.shift);
        for (NGramKey held; (held = m_slots.keys[slot]) != key; slot = (slot + 1) & m_slots.mask) {
            if (held == 0) {
                if (m_counter->isFull()) [[unlikely]] {
                    m_counter->growAndAdd(key);
                    m_slots = m_counter->heldSlots();
                    return;
                }
                m_slots.keys[slot] = key;
                m_slots.counts[slot] = 1;
                m_counter->noteNew<Length>(slot);
                return;
            }
        }
        ++m_slots.counts[slot];
    }

    NGramCounter *m_counter;
    NGramCounter::Slots m_slots;
    qint32 m_corpusSize = 0;
    // The two letters before the current one in "_" + word + "_".
    char32_t m_beforePrevious = 0;
    char32_t m_previous = WordMark;
    qint32 m_letters = 0;
};

inline void NGramCounter::takeInProfileOrder(std::vector<NGramCount> &ngrams)
{
    ngrams.resize(m_size);
    NGramCount *next = ngrams.data();
    NGramKey *keys = m_keys.data();
    const qint32 *counts = m_counts.data();
    for (int length = 0; length < 3; ++length) {
        const quint32 *used = m_used[length].data();
        for (size_t i = 0; i < m_usedCount[length]; ++i) {
            *next++ = NGramCount{keys[used[i]], counts[used[i]]};
            keys[used[i]] = 0;
        }
        m_usedCount[length] = 0;
    }
    m_size = 0;
}

}  // namespace quendra
