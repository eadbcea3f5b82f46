#pragma once

#include "core/database/frequencies.h"
#include "core/statistics/ngramcounter.h"
#include "core/statistics/ngramkey.h"
#include "core/statistics/ngramtable.h"
#include "core/statistics/scripts.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <memory>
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

// Where the stored entries of an n-gram are kept. An n-gram held by many
// languages has a row, one entry for every language position, 0 where the
// language lacks it; one held by one language has that language and its
// count right here; any other has its postings, in document order of the
// languages.
struct StoredEntryPlace {
    quint32 begin = 0;  // with RowMark: the row's number; with OneMark: the language
    quint32 end = 0;    // with OneMark: the language's count
    bool isRow() const { return (begin & RowMark) != 0; }
    quint32 row() const { return begin & ~RowMark; }
    bool isOne() const { return (begin & OneMark) != 0; }
    quint32 language() const { return begin & ~OneMark; }
    qint32 count() const { return qint32(end); }
    // Rows, languages and postings are numbered below 2^30.
    static constexpr quint32 RowMark = 0x80000000u;
    static constexpr quint32 OneMark = 0x40000000u;
};

// What every ranking reads of the stored profiles, kept between texts, so
// that one ranking costs about (distinct n-grams of the text) x (languages
// holding each): per language its code, CorpusSize and sum of squared
// counts; per n-gram held by many languages a row of the counts of all
// languages, per n-gram of one language that language and its count, per
// other n-gram the postings of every language that holds it, side by side in
// document order of the languages; the collator's order of the codes. It
// knows no scorer: what a scorer derives from these counts is its own
// (scorer.h).
//
// One writer brings it up to date (update()); after that any number of
// rankings may read it at once, as long as nobody changes the database or
// calls update() meanwhile.
class StoredIndex {
public:
    StoredIndex();
    ~StoredIndex();
    StoredIndex(const StoredIndex &) = delete;
    StoredIndex &operator=(const StoredIndex &) = delete;

    // Reads again every stored profile whose profileRevision changed (all of
    // them for another database), and orders the codes by locale's collator
    // when the codes or the locale changed. A language whose stored profile
    // is inconsistent is kept as unusable (an empty profile, its error kept)
    // until its profile changes: the scorers give it no place in a ranking.
    void update(const LanguageDatabase &database, const QLocale &locale);
    // Whether the language's stored profile could be read.
    bool isUsable(size_t position) const;
    // The errors of the unusable languages in document order, each with its position.
    std::vector<ProfileError> unusableLanguages() const;
    size_t unusableCount() const;
    // Whether update() would read nothing.
    bool isCurrent(const LanguageDatabase &database, const QLocale &locale) const;

    const QLocale &locale() const { return m_locale; }
    size_t languageCount() const { return m_languages.size(); }
    const QString &code(size_t position) const { return m_languages[position].code; }
    qint32 corpusSize(size_t position) const { return m_languages[position].corpusSize; }
    // The scripts of the language's stored letters: none for a language
    // not trained yet, or whose profile cannot be used.
    const ScriptSet &scripts(size_t position) const { return m_languages[position].scripts; }
    // The language's stored n-grams that a text can hold, and their counts
    // (side by side, in document order).
    std::span<const NGramKey> keys(size_t position) const { return m_languages[position].keys; }
    std::span<const qint32> counts(size_t position) const { return m_languages[position].counts; }
    // Whether those keys and counts are all of the language's stored
    // profile, with a CorpusSize wherever it has entries: what
    // ProfileDistance reads of it can then be had from them alone.
    bool holdsWholeProfile(size_t position) const { return m_languages[position].wholeProfile; }
    // The language's stored count of key: 0 where it lacks it.
    qint32 storedCount(NGramKey key, size_t position) const;
    // Σ Value² over the language's stored n-grams, those no text n-gram can
    // equal included; nullopt where it does not fit in 64 bits.
    std::optional<quint64> squaredCounts(size_t position) const
    {
        const Language &language = m_languages[position];
        return language.squaredCountsFit ? std::optional<quint64>(language.squaredCounts) : std::nullopt;
    }
    // Those squared counts over CorpusSize² (0 for a CorpusSize of 0), as
    // DistanceScores divides them.
    double squaredShare(size_t position) const { return m_languages[position].squaredShare; }
    // The language's place when the sorter orders the sort entries of all
    // languages with one and the same number: the order of ties.
    quint32 codePlace(size_t position) const { return m_codePlaces[position]; }
    size_t positionAtPlace(quint32 place) const { return m_positionsAtPlaces[place]; }

    // Where the stored entries of an n-gram are kept (StoredEntryPlace):
    // nullptr when no language holds it.
    using EntryPlace = StoredEntryPlace;
    static constexpr quint32 RowMark = StoredEntryPlace::RowMark;
    static constexpr quint32 OneMark = StoredEntryPlace::OneMark;
    const EntryPlace *find(NGramKey key) const { return m_ranges.find(key); }
    // Asks for the place of key from memory, for a find() soon after.
    void prefetch(NGramKey key) const { m_ranges.prefetch(key); }

    const Posting *postings() const { return m_postings.data(); }
    size_t postingCount() const { return m_postings.size(); }

    // Entries in a row: languageCount() rounded up to a multiple of 8.
    size_t rowWidth() const { return m_rowWidth; }
    // The stored counts of a row: from 0 to LargestRowCount.
    const qint16 *countRow(quint32 row) const { return m_rowCounts.data() + size_t(row) * m_rowWidth; }
    size_t rowCount() const { return m_rowWidth == 0 ? 0 : m_rowCounts.size() / m_rowWidth; }
    static constexpr qint32 LargestRowCount = 32767;

    // All of the index in two blocks of bytes, for a copy kept on disk:
    // what every ranking reads (the languages, the table, postings and
    // rows), and each language's keys and counts. Both empty when a
    // language's profile cannot be used (its error is not kept).
    struct Compiled {
        QByteArray index;
        QByteArray profiles;
    };
    Compiled compiled() const;
    // How far adoptCompiled() checks the blocks: every place in the table,
    // every posting's language, every count (blocks from anywhere); or the
    // sizes and places of the arrays alone, for blocks known to be such
    // blocks byte for byte (their checksums match those of blocks that
    // passed the whole check when they were made).
    enum class Check { Whole, Layout };
    // Whether blocks from compiled() make a whole index, as adoptCompiled()
    // with Check::Whole reads them, without adopting them.
    static bool IsWholeCompiled(std::span<const char> index, std::span<const char> profiles);
    // Takes the index from such blocks, each starting on a multiple of 8
    // bytes, and reads their arrays where they are: backing keeps them.
    // With database, for the database as it is now (its codes checked);
    // without, for the database they were made from, which is then never
    // read: every language must hold its whole profile. False, the index
    // left as it was, for bytes that do not make a whole index.
    bool adoptCompiled(std::span<const char> index, std::span<const char> profiles, const LanguageDatabase *database,
                       const QLocale &locale, Check check, std::shared_ptr<const void> backing);
    // The index of some of whole's languages alone, at positions (in
    // document order), as a fill of a database of just those languages
    // would lay it out: read where whole reads them, for the database whole
    // was adopted for (or alone).
    void narrowFrom(const StoredIndex &whole, std::span<const size_t> positions, const QLocale &locale);

    // Changes whenever the postings and rows are laid out anew, never to a
    // number another index of the process had: what a scorer derived from
    // them is good while this stays the same.
    quint64 generation() const { return m_generation; }

private:
    struct Language {
        bool valid = false;
        quint64 revision = 0;
        QString code;
        qint32 corpusSize = 0;
        quint64 squaredCounts = 0;
        bool squaredCountsFit = true;
        double squaredShare = 0.0;
        ScriptSet scripts;
        bool wholeProfile = true;
        std::span<const NGramKey> keys;  // the n-grams a text can hold
        std::span<const qint32> counts;  // of the same n-grams
        std::vector<NGramKey> ownKeys;   // where keys and counts lie after a fill
        std::vector<qint32> ownCounts;
        std::shared_ptr<const ProfileError> problem;  // why the profile cannot be used
    };

    class SeenKeys;
    struct ReadRoom;
    static Language readLanguage(const LanguageDatabase &database, int position, ReadRoom &room);
    void readLanguages(const std::vector<int> &positions);
    void rebuildPostings();
    void placeCodes();
    static quint64 NextGeneration();

    const LanguageDatabase *m_database = nullptr;
    std::vector<Language> m_languages;
    NGramTable<EntryPlace> m_ranges;
    std::span<const Posting> m_postings;
    size_t m_rowWidth = 0;
    std::span<const qint16> m_rowCounts;
    // Where the postings and rows lie: laid out by a fill, or read where a
    // compiled index holds them, which backing keeps.
    std::vector<Posting> m_ownPostings;
    std::vector<qint16> m_ownRowCounts;
    std::shared_ptr<const void> m_backing;
    bool m_postingsStale = true;
    quint64 m_generation = 0;
    QLocale m_locale;
    std::vector<quint32> m_codePlaces;
    std::vector<quint32> m_positionsAtPlaces;
    bool m_codePlacesStale = true;
};

// A text n-gram's count beside the place of its stored entries, as a scorer
// finds them before it adds over them.
struct FoundPostings {
    qint32 count;  // in the text
    quint32 begin;
    quint32 end;
};
struct FoundRow {
    qint32 count;  // in the text
    quint32 row;
};
struct FoundOne {
    qint32 count;  // in the text
    quint32 language;
    qint32 stored;  // the language's count
    NGramKey key;
};
// The entries found for the last text, in room kept from text to text.
struct FoundEntries {
    std::span<const FoundPostings> postings;
    std::span<const FoundRow> rows;
    std::span<const FoundOne> ones;
    std::vector<FoundPostings> postingRoom;
    std::vector<FoundRow> rowRoom;
    std::vector<FoundOne> oneRoom;
};

// Finds the stored entries of every n-gram of the text, all lookups at once,
// each one asked for from memory some n-grams ahead; found is kept between
// texts. With Squares, gives Σ count² over the text's n-grams on the way
// (else 0). places, where given, holds each n-gram's place as the caller
// already found it (null for none), and nothing is looked up again.
template <bool Squares = false>
quint64 FindEntries(const std::vector<NGramCount> &ngrams, const StoredIndex &index, FoundEntries &found,
                    const StoredEntryPlace *const *places = nullptr)
{
    // Room for every n-gram first, then written through pointers that
    // nothing else can change.
    const size_t size = ngrams.size();
    if (found.rowRoom.size() < size) {
        found.rowRoom.resize(size);
        found.postingRoom.resize(size);
        found.oneRoom.resize(size);
    }
    const NGramCount *text = ngrams.data();
    FoundRow *rows = found.rowRoom.data();
    FoundPostings *postings = found.postingRoom.data();
    FoundOne *ones = found.oneRoom.data();
    quint64 squares = 0;
    constexpr size_t LookAhead = 16;
    const auto sort = [&](auto ask, auto placeOf) {
        for (size_t n = 0; n < std::min(size, LookAhead); ++n)
            ask(n);
        for (size_t n = 0; n < size; ++n) {
            if (n + LookAhead < size)
                ask(n + LookAhead);
            if constexpr (Squares)
                squares += quint64(text[n].count) * quint64(text[n].count);
            const StoredEntryPlace *place = placeOf(n);
            if (!place)
                continue;
            if (place->isRow())
                *rows++ = FoundRow{text[n].count, place->row()};
            else if (place->isOne())
                *ones++ = FoundOne{text[n].count, place->language(), place->count(), text[n].key};
            else
                *postings++ = FoundPostings{text[n].count, place->begin, place->end};
        }
    };
    if (places) {
        sort([places](size_t n) { PrefetchMemory(places[n]); }, [places](size_t n) { return places[n]; });
    } else {
        sort([&index, text](size_t n) { index.prefetch(text[n].key); },
             [&index, text](size_t n) { return index.find(text[n].key); });
    }
    found.rows = std::span<const FoundRow>(found.rowRoom.data(), rows);
    found.postings = std::span<const FoundPostings>(found.postingRoom.data(), postings);
    found.ones = std::span<const FoundOne>(found.oneRoom.data(), ones);
    return squares;
}

// Adds weight(text count, entry) into sums[entry.language] over the postings
// found, in the order of the text's n-grams; the entries are asked for from
// memory some n-grams ahead.
template <typename Entry, typename Sum, typename Weight>
void AddOverPostings(std::span<const FoundPostings> found, const Entry *entries, Sum *sums, Weight weight)
{
    constexpr size_t Ahead = 4;
    for (size_t n = 0; n < found.size(); ++n) {
        if (n + Ahead < found.size())
            PrefetchMemory(entries + found[n + Ahead].begin);
        const qint32 count = found[n].count;
        const Entry *end = entries + found[n].end;
        // Most ranges are short: unrolled, the loop's own steps cost less than the adds.
#pragma GCC unroll 4
        for (const Entry *entry = entries + found[n].begin; entry != end; ++entry)
            sums[entry->language] += weight(count, *entry);
    }
}

}  // namespace quendra
