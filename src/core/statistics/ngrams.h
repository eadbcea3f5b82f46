#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <string_view>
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
// The same for a sequence as UTF-8 bytes: the key of its text.
NGramKey keyOfUtf8(std::string_view sequence);
// The sequence of a key.
QString sequenceOfKey(NGramKey key);

// Asks for the memory at address, to be read soon after. Always inlined:
// the compiler takes a call of it for one without effect and drops it.
Q_ALWAYS_INLINE void prefetchMemory(const void *address)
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
constexpr size_t slotCapacityFor(size_t expected, size_t smallest)
{
    size_t capacity = smallest;
    while (capacity < 2 * expected)
        capacity *= 2;
    return capacity;
}

// Whether a table of current slots is made anew rather than cleared for this
// capacity: it is too small, or far too big to clear slot by slot.
constexpr bool needsNewSlots(size_t current, size_t capacity)
{
    return capacity > current || (current > 8 * capacity && current > 4096);
}

// The shift that keeps the top log2(capacity) bits of a hash.
constexpr int slotShiftFor(size_t capacity)
{
    int shift = 64;
    for (size_t c = capacity; c > 1; c /= 2)
        --shift;
    return shift;
}

constexpr size_t firstSlotOf(NGramKey key, int shift)
{
    return size_t((key * 0x9E3779B97F4A7C15ull) >> shift);
}

// An open-addressing hash table from key to Value.
template<typename Value>
class NGramTable {
public:
    explicit NGramTable(size_t expected = 0) { resize(slotCapacityFor(expected, 16)); }

    // Empties the table for about expected keys: only the slots in use are
    // cleared, unless the table is far too small or far too big for them.
    void reset(size_t expected)
    {
        const size_t capacity = slotCapacityFor(expected, 16);
        if (needsNewSlots(m_slots.size(), capacity)) {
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
    void prefetch(NGramKey key) const { prefetchMemory(&m_slots[slotOf(key)]); }

    size_t size() const { return m_size; }

    // Every value, in the order in which their keys came.
    template<typename Visit>
    void forEach(Visit &&visit)
    {
        for (quint32 index : m_used)
            visit(m_slots[index].value);
    }

private:
    struct Slot {
        NGramKey key = 0;
        Value value{};
    };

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

    size_t slotOf(NGramKey key) const { return firstSlotOf(key, m_shift); }

    void resize(size_t capacity)
    {
        m_slots.assign(capacity, Slot{});
        m_used.clear();
        m_size = 0;
        m_mask = capacity - 1;
        m_shift = slotShiftFor(capacity);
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

inline constexpr char32_t WordMark = U'_';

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
    // Empties the counter for texts of at most this many letters and words.
    void reset(qint64 letters, qint64 words)
    {
        // Short texts have nearly as many distinct n-grams as occurrences,
        // long ones far fewer; the table grows where this guess is short.
        const size_t expected = size_t(std::min<qint64>(std::min(3 * letters + words, letters + 256), 1 << 15));
        const size_t capacity = slotCapacityFor(expected, 64);
        if (needsNewSlots(m_keys.size(), capacity)) {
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

    size_t slotOf(NGramKey key) const { return firstSlotOf(key, m_shift); }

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
        m_shift = slotShiftFor(capacity);
    }

    void grow()
    {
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
        count<1>(packKey(c));
        count<2>(packKey(m_previous, c));
        if (m_letters > 1)
            count<3>(packKey(m_beforePrevious, m_previous, c));
        m_beforePrevious = m_previous;
        m_previous = c;
    }

    // The end of a word of at least one letter.
    Q_ALWAYS_INLINE void wordEnd()
    {
        count<2>(packKey(m_previous, WordMark));
        count<3>(packKey(m_beforePrevious, m_previous, WordMark));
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
        size_t slot = firstSlotOf(key, m_slots.shift);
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

struct NGramCounts {
    qint32 corpusSize = 0;
    std::vector<NGramCount> ngrams;
};
NGramCounts countNGrams(const QStringList &words);

// The same for SplitIntoWords(text) without making the words, through counter,
// into counts (whose buffer is reused).
void countTextNGrams(QStringView text, NGramCounter &counter, NGramCounts &counts);

// The same for a text given in pieces, so that only the counts are held, never
// the text: a word may run on from one piece into the next. A piece may end
// anywhere but between the two halves of a surrogate pair.
class PieceNGramCounting {
public:
    // Empties counter for a text of about this many letters (it grows as needed).
    PieceNGramCounting(NGramCounter &counter, qint64 expectedLetters);

    // Throws ProfileError (CountOverflow) when the text's n-grams would pass
    // 2,147,483,647; nothing of that piece is counted then.
    void add(QStringView piece);
    // Ends the text: its counts in profile order into counts (whose buffer is reused).
    void finish(NGramCounts &counts);

private:
    NGramCounter &m_counter;
    WordNGrams m_ngrams;
    bool m_inWord = false;
    qint64 m_bound = 0;  // no fewer n-grams than counted so far, the current word's end included
};

// The counts of a text made of parts that each begin and end at a word
// boundary, each part counted on its own (on another thread, say) and added
// here in text order: the counts of the whole text, in its order, since each
// n-gram first occurs in the first part that holds it.
class PartNGramCounts {
public:
    explicit PartNGramCounts(NGramCounter &counter) : m_counter(counter) { m_counter.reset(1 << 15, 1 << 14); }

    // Throws ProfileError (CountOverflow) when the whole would pass 2,147,483,647.
    void add(const NGramCounts &part);
    void finish(NGramCounts &counts) const;

private:
    NGramCounter &m_counter;
    qint64 m_corpusSize = 0;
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
