/*
 * Lays a filled index out as two blocks of bytes and reads such blocks back where they lie.
 * compiled() writes the sizes and then the arrays in a fixed order, and ReadArrays() walks them in
 * that same order, so a change to one needs the same change in the other. IsWholeCompiled() stops
 * at that check, while adoptCompiled() goes on to build the languages and the table in locals, and
 * changes the index once nothing can refuse any more. The adopted spans point into the blocks,
 * which therefore have to live as long as the index reads them.
 */
#include "core/statistics/storedindex_p.h"

#include "core/database/languagedatabase.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace quendra {

// The block's layout: a row of counts first, then arrays, each starting on a
// multiple of 8 bytes, in the byte order of the machine that wrote them (the
// file's header tells another machine's block from this one's).
namespace {

// One bit per script: four words hold 256, and the assertion stops the build should Qt ever count
// more.
constexpr size_t ScriptWords = 4;
static_assert(QChar::ScriptCount <= 64 * ScriptWords);

// Written and read as raw memory, so its layout is the block's. It holds no place for the keys:
// they begin where the keyCounts of all earlier records add up to.
struct LanguageRecord {
    qint32 corpusSize;
    quint32 flags;  // RecordFlag
    quint64 squaredCounts;
    quint64 scripts[ScriptWords];
    quint64 keyCount;
    quint32 codeBegin;
    quint32 codeLength;
};
static_assert(std::is_trivially_copyable_v<LanguageRecord> && sizeof(LanguageRecord) == 64);

// AllFlags is the mask of the known bits: ReadArrays() refuses a record with any other, so a new
// flag has to be added there too.
enum RecordFlag : quint32 {
    SquaredCountsFit = 1,
    WholeProfile = 2,
    AllFlags = 3,
};

// Stands first in the index block, since every array after it takes its length from here. The
// locale fields limit nothing: they only tell whether the stored order of the codes can be kept.
struct Counts {
    quint64 languages;
    quint64 keys;
    quint64 codeUnits;
    quint64 slotCount;
    quint64 heldSlots;
    quint64 postings;
    quint64 rowWidth;
    quint64 rows;
    qint64 localeLanguage;
    qint64 localeScript;
    qint64 localeTerritory;
    qint64 localeNumberOptions;
};
static_assert(std::is_trivially_copyable_v<Counts>);

class BlockWriter {
public:
    explicit BlockWriter(QByteArray &out) : m_out(out) {}
    template <typename T>
    void add(const T *data, size_t count)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_out.append(reinterpret_cast<const char *>(data), qsizetype(count * sizeof(T)));
        // Pads by the size of the whole block, which works because the block starts out empty and
        // each array before ended on a multiple of 8. Five code units take 10 bytes and get six
        // zero bytes after them.
        while (m_out.size() % 8 != 0)
            m_out.append('\0');
    }

private:
    QByteArray &m_out;
};

// Reads arrays where they lie in the block (which starts on a multiple of 8
// bytes), refusing any that does not fit in what is left.
class BlockReader {
public:
    explicit BlockReader(std::span<const char> bytes) : m_bytes(bytes) {}
    template <typename T>
    bool view(std::span<const T> &into, quint64 count)
    {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);
        const size_t left = m_bytes.size() - m_at;
        // Divides what is left instead of multiplying count, which could wrap around for a huge
        // count and seem to fit.
        if (count > left / sizeof(T))
            return false;
        const size_t size = size_t(count) * sizeof(T);
        into = std::span<const T>(reinterpret_cast<const T *>(m_bytes.data() + m_at), size_t(count));
        m_at += size;
        // Skips the padding: from 10 on to 16. Capped at the block's end, so that m_at never
        // passes it and the subtraction for left cannot wrap.
        m_at = std::min(m_bytes.size(), (m_at + 7) / 8 * 8);
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const char> m_bytes;
    size_t m_at = 0;
};

using Slot = NGramTable<StoredIndex::EntryPlace>::Slot;
static_assert(std::is_trivially_copyable_v<Slot> && sizeof(Slot) == 16);
static_assert(std::is_trivially_copyable_v<Posting> && sizeof(Posting) == 8);

// BlockReader rounds offsets within the block only, so its arrays are aligned for their types only
// if the block itself starts on a multiple of 8.
bool Aligned(std::span<const char> bytes)
{
    return reinterpret_cast<quintptr>(bytes.data()) % 8 == 0;
}

// The arrays of the two blocks, where they lie, their sizes and places checked.
struct CompiledArrays {
    Counts sizes;
    std::span<const LanguageRecord> records;
    std::span<const char16_t> codes;
    std::span<const quint32> codePlaces;
    std::span<const quint32> positionsAtPlaces;
    std::span<const Slot> laid;
    std::span<const Posting> postings;
    std::span<const qint16> rowCounts;
    std::span<const NGramKey> keys;
    std::span<const qint32> counts;
};

// Languages, rows and postings are numbered below OneMark.
constexpr quint64 NumberLimit = StoredIndex::OneMark;

// Goes from sizes to arrays to what stands in them, each step relying on the ones before. On
// false, arrays may be partly filled and must not be used.
bool ReadArrays(std::span<const char> index, std::span<const char> profiles, StoredIndex::Check check,
                CompiledArrays &arrays)
{
    if (!Aligned(index) || !Aligned(profiles))
        return false;
    BlockReader reader(index);
    std::span<const Counts> sizesRead;
    if (!reader.view(sizesRead, 1))
        return false;
    const Counts &sizes = arrays.sizes = sizesRead.front();
    // Numbers below NumberLimit leave the two mark bits of a place free. The row width is worked
    // out again as rebuildPostings() does: 9 languages need 16.
    if (sizes.languages >= NumberLimit || sizes.postings >= NumberLimit || sizes.rows >= NumberLimit
        || sizes.rowWidth != (sizes.languages + 7) / 8 * 8)
        return false;
    if (sizes.rowWidth != 0 && sizes.rows > std::numeric_limits<quint64>::max() / sizes.rowWidth)
        return false;
    if (!reader.view(arrays.records, sizes.languages) || !reader.view(arrays.codes, sizes.codeUnits)
        || !reader.view(arrays.codePlaces, sizes.languages) || !reader.view(arrays.positionsAtPlaces, sizes.languages)
        || !reader.view(arrays.laid, sizes.slotCount) || !reader.view(arrays.postings, sizes.postings)
        || !reader.view(arrays.rowCounts, sizes.rows * sizes.rowWidth) || !reader.atEnd())
        return false;
    // Keys and counts share one length, as the count of a key is found at the same index.
    BlockReader profileReader(profiles);
    if (!profileReader.view(arrays.keys, sizes.keys) || !profileReader.view(arrays.counts, sizes.keys)
        || !profileReader.atEnd())
        return false;
    const size_t languageCount = size_t(sizes.languages);

    // Each language's keys and code within the arrays.
    quint64 keyAt = 0;
    for (const LanguageRecord &record : arrays.records) {
        // Compares with what is left rather than adding up, so no sum can wrap; keyAt stays at
        // most sizes.keys, and codeBegin is checked before it is subtracted.
        if (record.corpusSize < 0 || (record.flags & ~quint32(AllFlags)) != 0 || record.keyCount > sizes.keys - keyAt
            || record.codeBegin > arrays.codes.size() || record.codeLength > arrays.codes.size() - record.codeBegin)
            return false;
        keyAt += record.keyCount;
    }
    if (keyAt != sizes.keys)
        return false;
    // The order of ties: each place of one language, each the other's inverse.
    for (size_t position = 0; position < languageCount; ++position) {
        // The place is checked before it serves as an index. Places {2, 0, 1} go with positions
        // {1, 2, 0}; as every position has to come back to itself, no two can share a place.
        if (arrays.codePlaces[position] >= languageCount
            || arrays.positionsAtPlaces[arrays.codePlaces[position]] != position)
            return false;
    }
    // A power of two, and by its stated number at most half full: 16 slots may hold 8 n-grams, not
    // 9. Whole counts the held slots below; Layout takes the number as it stands.
    const size_t capacity = arrays.laid.size();
    if (capacity < 16 || (capacity & (capacity - 1)) != 0 || 2 * sizes.heldSlots > capacity)
        return false;
    if (check == StoredIndex::Check::Layout)
        return true;

    // Every place found in the table leads inside the rows, postings or
    // languages, and a search always ends; every count as a database can hold it.
    size_t held = 0;
    for (const Slot &slot : arrays.laid) {
        if (slot.key == 0)
            continue;
        ++held;
        const StoredIndex::EntryPlace &place = slot.value;
        // Tested in the order in which readers of a place test it. A place with both marks counts
        // as a row, and its number, still holding OneMark, is then too large for sizes.rows.
        if (place.isRow()) {
            if (place.row() >= sizes.rows)
                return false;
        } else if (place.isOne()) {
            if (place.language() >= languageCount || place.count() < 0)
                return false;
        } else if (place.begin > place.end || place.end > sizes.postings) {
            return false;
        }
    }
    if (held != sizes.heldSlots)
        return false;
    // AddOverPostings() uses the language as an index into its sums without a check of its own, so
    // the range is settled here.
    for (const Posting &posting : arrays.postings) {
        if (posting.language >= languageCount || posting.count < 0)
            return false;
    }
    for (const qint16 count : arrays.rowCounts) {
        if (count < 0)
            return false;
    }
    for (const qint32 count : arrays.counts) {
        if (count < 0)
            return false;
    }
    return true;
}

}  // namespace

StoredIndex::Compiled StoredIndex::compiled() const
{
    // An index not yet filled, or with stale places, gives empty blocks as well. A record has no
    // field for a language's problem, so one unusable language holds back the whole index.
    if (m_postingsStale || m_codePlacesStale || unusableCount() != 0)
        return {};
    std::vector<LanguageRecord> records;
    std::vector<char16_t> codes;
    size_t keyCount = 0;
    for (const Language &language : m_languages) {
        // Zeroed first, because the script bits are only ever added to it.
        LanguageRecord record{};
        record.corpusSize = language.corpusSize;
        record.flags = (language.squaredCountsFit ? quint32(SquaredCountsFit) : 0u)
                       | (language.wholeProfile ? quint32(WholeProfile) : 0u);
        record.squaredCounts = language.squaredCounts;
        // Script 70 becomes bit 6 of word 1; adoptCompiled() takes it apart the same way.
        for (size_t script = 0; script < language.scripts.size(); ++script) {
            if (language.scripts.test(script))
                record.scripts[script / 64] |= quint64(1) << (script % 64);
        }
        record.keyCount = language.keys.size();
        // Counted in UTF-16 units. The codes lie end to end with nothing between them, so only
        // begin and length tell them apart.
        record.codeBegin = quint32(codes.size());
        record.codeLength = quint32(language.code.size());
        records.push_back(record);
        codes.insert(codes.end(), language.code.utf16(), language.code.utf16() + language.code.size());
        keyCount += language.keys.size();
    }
    // Filled by position: the order here has to be that of the fields of Counts.
    const Counts sizes{m_languages.size(),
                       keyCount,
                       codes.size(),
                       m_ranges.slotArray().size(),
                       m_ranges.size(),
                       m_postings.size(),
                       m_rowWidth,
                       rowCount(),
                       qint64(m_locale.language()),
                       qint64(m_locale.script()),
                       qint64(m_locale.territory()),
                       qint64(m_locale.numberOptions().toInt())};
    Compiled out;
    BlockWriter writer(out.index);
    writer.add(&sizes, 1);
    writer.add(records.data(), records.size());
    writer.add(codes.data(), codes.size());
    writer.add(m_codePlaces.data(), m_codePlaces.size());
    writer.add(m_positionsAtPlaces.data(), m_positionsAtPlaces.size());
    // The whole slot array, free slots included, so that a reader can search it as it lies without
    // inserting anything again.
    writer.add(m_ranges.slotArray().data(), m_ranges.slotArray().size());
    writer.add(m_postings.data(), m_postings.size());
    writer.add(m_rowCounts.data(), m_rowCounts.size());
    BlockWriter profiles(out.profiles);
    // Appended without padding between languages, since the reader views all keys, and then all
    // counts, as one array each. The add() of no elements afterwards only pads the end: three
    // counts in all take 12 bytes and get four more.
    for (const Language &language : m_languages)
        out.profiles.append(reinterpret_cast<const char *>(language.keys.data()), qsizetype(language.keys.size_bytes()));
    profiles.add<char>(nullptr, 0);
    for (const Language &language : m_languages)
        out.profiles.append(reinterpret_cast<const char *>(language.counts.data()),
                            qsizetype(language.counts.size_bytes()));
    profiles.add<char>(nullptr, 0);
    return out;
}

bool StoredIndex::IsWholeCompiled(std::span<const char> index, std::span<const char> profiles)
{
    CompiledArrays arrays;
    return ReadArrays(index, profiles, Check::Whole, arrays);
}

bool StoredIndex::adoptCompiled(std::span<const char> index, std::span<const char> profiles,
                                const LanguageDatabase *database, const QLocale &locale, Check check,
                                std::shared_ptr<const void> backing)
{
    CompiledArrays arrays;
    if (!ReadArrays(index, profiles, check, arrays))
        return false;
    const Counts &sizes = arrays.sizes;
    const size_t languageCount = size_t(sizes.languages);
    if (database && languageCount != size_t(std::max(database->languageCount(), 0)))
        return false;

    // The languages: the database's codes in its order; without it, each
    // one's whole profile.
    std::vector<Language> languages(languageCount);
    size_t keyAt = 0;
    for (size_t position = 0; position < languageCount; ++position) {
        const LanguageRecord &record = arrays.records[position];
        Language &language = languages[position];
        language.code = QString(reinterpret_cast<const QChar *>(arrays.codes.data() + record.codeBegin),
                                qsizetype(record.codeLength));
        language.wholeProfile = (record.flags & WholeProfile) != 0;
        // With a database only the codes are compared; that the counts come from the same profiles
        // is for the caller to know. The revision taken below makes isCurrent() treat them as up
        // to date.
        if (database ? language.code != database->code(int(position)).value_or(QString()) : !language.wholeProfile)
            return false;
        language.valid = true;
        language.revision = database ? database->profileRevision(int(position)) : 0;
        language.corpusSize = record.corpusSize;
        language.squaredCounts = record.squaredCounts;
        language.squaredCountsFit = (record.flags & SquaredCountsFit) != 0;
        // Not stored but derived again, by the same formula as in rebuildPostings(): squared
        // counts of 25 with a CorpusSize of 10 give 0.25.
        const double corpusSize = double(language.corpusSize);
        language.squaredShare =
            language.corpusSize > 0 ? double(language.squaredCounts) / (corpusSize * corpusSize) : 0.0;
        for (size_t script = 0; script < language.scripts.size(); ++script)
            language.scripts[script] = (record.scripts[script / 64] >> (script % 64)) & 1;
        // ownKeys and ownCounts stay empty, by which narrowFrom() knows that a copied language may
        // go on reading the block.
        language.keys = arrays.keys.subspan(keyAt, size_t(record.keyCount));
        language.counts = arrays.counts.subspan(keyAt, size_t(record.keyCount));
        keyAt += size_t(record.keyCount);
    }
    NGramTable<EntryPlace> ranges;
    // The last step that can refuse; no member has been touched up to here.
    if (!ranges.view(arrays.laid, size_t(sizes.heldSlots)))
        return false;

    // Null without a database, so a later update() with one finds another database and reads every
    // profile again.
    m_database = database;
    m_languages = std::move(languages);
    m_ranges = std::move(ranges);
    m_ownPostings = {};
    m_ownRowCounts = {};
    m_postings = arrays.postings;
    m_rowWidth = size_t(sizes.rowWidth);
    m_rowCounts = arrays.rowCounts;
    // Replaced only after the languages, table, postings and rows have left the former blocks,
    // which this may be the last to hold.
    m_backing = std::move(backing);
    m_postingsStale = false;
    m_generation = NextGeneration();
    // Copied rather than viewed, because placeCodes() writes into them.
    m_codePlaces.assign(arrays.codePlaces.begin(), arrays.codePlaces.end());
    m_positionsAtPlaces.assign(arrays.positionsAtPlaces.begin(), arrays.positionsAtPlaces.end());
    m_codePlacesStale = false;
    // The stored places follow the collator of the locale they were made with. For a different
    // locale they are sorted anew, which needs m_locale and m_languages already set.
    const bool sameLocale = sizes.localeLanguage == qint64(locale.language())
                            && sizes.localeScript == qint64(locale.script())
                            && sizes.localeTerritory == qint64(locale.territory())
                            && sizes.localeNumberOptions == qint64(locale.numberOptions().toInt());
    m_locale = locale;
    if (!sameLocale)
        placeCodes();
    return true;
}

}  // namespace quendra
