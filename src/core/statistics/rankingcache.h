#pragma once

#include "core/statistics/ngrams.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace quendra {

class LanguageDatabase;

// One stored n-gram of one language.
struct Posting {
    quint32 language;  // database position
    qint32 count;      // its Value
};

// What the ranking keeps of the stored profiles between texts, so that one
// ranking costs about (distinct n-grams of the text) x (languages holding
// each): per language its code, CorpusSize and sum of squared counts; per
// n-gram the postings of every language that holds it, side by side in
// document order of the languages; the collator's order of the codes.
//
// One writer brings it up to date (update()); after that any number of
// rankings may read it at once, each with its own RankingBuffers, as long as
// nobody changes the database or calls update() meanwhile.
class RankingCache {
public:
    RankingCache();
    ~RankingCache();
    RankingCache(const RankingCache &) = delete;
    RankingCache &operator=(const RankingCache &) = delete;

    // Reads again every stored profile whose profileRevision changed (all of
    // them for another database), and orders the codes by locale's collator
    // when the codes or the locale changed. Throws ProfileError, with the
    // language position set, when a stored profile is inconsistent; the
    // language is read again by the next call.
    void update(const LanguageDatabase &database, const QLocale &locale);
    // Whether update() would read nothing.
    bool isCurrent(const LanguageDatabase &database, const QLocale &locale) const;

    const QLocale &locale() const { return m_locale; }
    size_t languageCount() const { return m_languages.size(); }
    const QString &code(size_t position) const { return m_languages[position].code; }
    qint32 corpusSize(size_t position) const { return m_languages[position].corpusSize; }
    // Σ Value² over the language's stored n-grams, those no text n-gram can
    // equal included; nullopt where it does not fit in 64 bits.
    std::optional<quint64> squaredCounts(size_t position) const
    {
        const Language &language = m_languages[position];
        return language.squaredCountsFit ? std::optional<quint64>(language.squaredCounts) : std::nullopt;
    }
    // The language's place when the sorter orders the sort entries of all
    // languages with one and the same number: the order of ties.
    quint32 codePlace(size_t position) const { return m_codePlaces[position]; }
    size_t positionAtPlace(quint32 place) const { return m_positionsAtPlaces[place]; }

    // The postings of an n-gram, in document order of the languages; empty
    // when no language holds it.
    std::span<const Posting> postings(NGramKey key) const
    {
        const PostingRange *range = m_ranges.find(key);
        return range ? std::span<const Posting>(m_postings.data() + range->begin, range->end - range->begin)
                     : std::span<const Posting>();
    }
    // Asks for the postings' place of key from memory, for a postings() soon after.
    void prefetch(NGramKey key) const { m_ranges.prefetch(key); }

    // The same postings with the likelihood method's LikelihoodGain of each
    // count in place of the count, worked out once here rather than per text.
    struct Gain {
        quint32 language;
        float gain;
    };
    std::span<const Gain> gains(NGramKey key) const
    {
        const PostingRange *range = m_ranges.find(key);
        return range ? std::span<const Gain>(m_gains.data() + range->begin, range->end - range->begin)
                     : std::span<const Gain>();
    }

private:
    struct Language {
        bool valid = false;
        quint64 revision = 0;
        QString code;
        qint32 corpusSize = 0;
        quint64 squaredCounts = 0;
        bool squaredCountsFit = true;
        std::vector<NGramKey> keys;  // the n-grams a text can hold
        std::vector<qint32> counts;  // of the same n-grams
    };
    struct PostingRange {
        quint32 begin = 0;
        quint32 end = 0;
    };

    static Language readLanguage(const LanguageDatabase &database, int position, NGramTable<bool> &seen);
    void readLanguages(const std::vector<int> &positions);
    void rebuildPostings();
    void placeCodes();

    const LanguageDatabase *m_database = nullptr;
    std::vector<Language> m_languages;
    NGramTable<PostingRange> m_ranges;
    std::vector<Posting> m_postings;
    std::vector<Gain> m_gains;  // of m_postings, in the same places
    bool m_postingsStale = true;
    QLocale m_locale;
    std::vector<quint32> m_codePlaces;
    std::vector<quint32> m_positionsAtPlaces;
    bool m_codePlacesStale = true;
};

// A text n-gram's count beside the stored entries of its n-gram (postings or
// gains), as a scorer finds them before it adds over them.
template <typename Entry>
struct FoundEntries {
    qint32 count;  // in the text
    std::span<const Entry> entries;
};

// Adds weight(text count, entry) into sums[entry.language] over the stored
// entries of every n-gram of the text. The n-grams' entries are found first,
// all lookups at once, each one asked for from memory some n-grams ahead, and
// so are the entries; found is kept between texts.
template <typename Entry, typename Lookup, typename Sum, typename Weight>
void AddOverEntries(const std::vector<NGramCount> &ngrams, const RankingCache &cache, Lookup lookup,
                    std::vector<FoundEntries<Entry>> &found, std::vector<Sum> &sums, Weight weight)
{
    found.clear();
    constexpr size_t LookAhead = 8;
    for (size_t n = 0; n < ngrams.size(); ++n) {
        if (n + LookAhead < ngrams.size())
            cache.prefetch(ngrams[n + LookAhead].key);
        const std::span<const Entry> entries = lookup(cache, ngrams[n].key);
        if (!entries.empty())
            found.push_back(FoundEntries<Entry>{ngrams[n].count, entries});
    }
    constexpr size_t Ahead = 4;
    for (size_t n = 0; n < found.size(); ++n) {
        if (n + Ahead < found.size())
            prefetchMemory(found[n + Ahead].entries.data());
        const qint32 count = found[n].count;
        // Most ranges are short: unrolled, the loop's own steps cost less than the adds.
#pragma GCC unroll 4
        for (const Entry &entry : found[n].entries)
            sums[entry.language] += weight(count, entry);
    }
}

}  // namespace quendra
