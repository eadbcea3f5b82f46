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

constexpr size_t ScriptWords = 4;
static_assert(QChar::ScriptCount <= 64 * ScriptWords);

struct LanguageRecord {
    qint32 corpusSize;
    quint32 squaredCountsFit;
    quint64 squaredCounts;
    quint64 scripts[ScriptWords];
    quint64 keyCount;
    quint32 codeBegin;
    quint32 codeLength;
};
static_assert(std::is_trivially_copyable_v<LanguageRecord> && sizeof(LanguageRecord) == 64);

struct Counts {
    quint64 languages;
    quint64 keys;
    quint64 codeUnits;
    quint64 slotCount;
    quint64 usedSlots;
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
        while (m_out.size() % 8 != 0)
            m_out.append('\0');
    }

private:
    QByteArray &m_out;
};

// Reads arrays off the block, refusing any that does not fit in what is left.
class BlockReader {
public:
    explicit BlockReader(std::span<const char> bytes) : m_bytes(bytes) {}
    template <typename T>
    bool take(std::vector<T> &into, quint64 count)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t left = m_bytes.size() - m_at;
        if (count > left / sizeof(T))
            return false;
        const size_t size = size_t(count) * sizeof(T);
        into.resize(size_t(count));
        if (size != 0)
            std::memcpy(into.data(), m_bytes.data() + m_at, size);
        m_at += size;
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

}  // namespace

QByteArray StoredIndex::compiled() const
{
    if (m_postingsStale || m_codePlacesStale || unusableCount() != 0)
        return {};
    std::vector<LanguageRecord> records;
    std::vector<char16_t> codes;
    std::vector<NGramKey> keys;
    std::vector<qint32> counts;
    for (const Language &language : m_languages) {
        LanguageRecord record{};
        record.corpusSize = language.corpusSize;
        record.squaredCountsFit = language.squaredCountsFit ? 1 : 0;
        record.squaredCounts = language.squaredCounts;
        for (size_t script = 0; script < language.scripts.size(); ++script) {
            if (language.scripts.test(script))
                record.scripts[script / 64] |= quint64(1) << (script % 64);
        }
        record.keyCount = language.keys.size();
        record.codeBegin = quint32(codes.size());
        record.codeLength = quint32(language.code.size());
        records.push_back(record);
        codes.insert(codes.end(), language.code.utf16(), language.code.utf16() + language.code.size());
        keys.insert(keys.end(), language.keys.begin(), language.keys.end());
        counts.insert(counts.end(), language.counts.begin(), language.counts.end());
    }
    const Counts sizes{m_languages.size(),
                       keys.size(),
                       codes.size(),
                       m_ranges.slotArray().size(),
                       m_ranges.usedSlots().size(),
                       m_postings.size(),
                       m_rowWidth,
                       rowCount(),
                       qint64(m_locale.language()),
                       qint64(m_locale.script()),
                       qint64(m_locale.territory()),
                       qint64(m_locale.numberOptions().toInt())};
    QByteArray out;
    BlockWriter writer(out);
    writer.add(&sizes, 1);
    writer.add(records.data(), records.size());
    writer.add(keys.data(), keys.size());
    writer.add(counts.data(), counts.size());
    writer.add(codes.data(), codes.size());
    writer.add(m_codePlaces.data(), m_codePlaces.size());
    writer.add(m_positionsAtPlaces.data(), m_positionsAtPlaces.size());
    writer.add(m_ranges.slotArray().data(), m_ranges.slotArray().size());
    writer.add(m_ranges.usedSlots().data(), m_ranges.usedSlots().size());
    writer.add(m_postings.data(), m_postings.size());
    writer.add(m_rowCounts.data(), m_rowCounts.size());
    return out;
}

bool StoredIndex::adoptCompiled(std::span<const char> bytes, const LanguageDatabase &database, const QLocale &locale)
{
    BlockReader reader(bytes);
    std::vector<Counts> sizesRead;
    if (!reader.take(sizesRead, 1))
        return false;
    const Counts sizes = sizesRead.front();
    const size_t languageCount = size_t(std::max(database.languageCount(), 0));
    // Languages, rows and postings are numbered below OneMark.
    if (sizes.languages != languageCount || sizes.postings >= OneMark || sizes.rows >= OneMark
        || sizes.rowWidth != (languageCount + 7) / 8 * 8)
        return false;

    std::vector<LanguageRecord> records;
    std::vector<NGramKey> keys;
    std::vector<qint32> counts;
    std::vector<char16_t> codes;
    std::vector<quint32> codePlaces;
    std::vector<quint32> positionsAtPlaces;
    std::vector<Slot> laid;
    std::vector<quint32> used;
    std::vector<Posting> postings;
    std::vector<qint16> rowCounts;
    if (sizes.rowWidth != 0 && sizes.rows > std::numeric_limits<quint64>::max() / sizes.rowWidth)
        return false;
    if (!reader.take(records, sizes.languages) || !reader.take(keys, sizes.keys) || !reader.take(counts, sizes.keys)
        || !reader.take(codes, sizes.codeUnits) || !reader.take(codePlaces, sizes.languages)
        || !reader.take(positionsAtPlaces, sizes.languages) || !reader.take(laid, sizes.slotCount)
        || !reader.take(used, sizes.usedSlots) || !reader.take(postings, sizes.postings)
        || !reader.take(rowCounts, sizes.rows * sizes.rowWidth) || !reader.atEnd())
        return false;

    // The languages: the database's codes in its order, counts as a
    // database can hold them.
    std::vector<Language> languages(languageCount);
    quint64 keyAt = 0;
    for (size_t position = 0; position < languageCount; ++position) {
        const LanguageRecord &record = records[position];
        if (record.corpusSize < 0 || record.squaredCountsFit > 1 || record.keyCount > sizes.keys - keyAt
            || record.codeBegin > codes.size() || record.codeLength > codes.size() - record.codeBegin)
            return false;
        Language &language = languages[position];
        language.code = QString(reinterpret_cast<const QChar *>(codes.data() + record.codeBegin),
                                qsizetype(record.codeLength));
        if (language.code != database.code(int(position)).value_or(QString()))
            return false;
        language.valid = true;
        language.revision = database.profileRevision(int(position));
        language.corpusSize = record.corpusSize;
        language.squaredCounts = record.squaredCounts;
        language.squaredCountsFit = record.squaredCountsFit != 0;
        const double corpusSize = double(language.corpusSize);
        language.squaredShare =
            language.corpusSize > 0 ? double(language.squaredCounts) / (corpusSize * corpusSize) : 0.0;
        for (size_t script = 0; script < language.scripts.size(); ++script)
            language.scripts[script] = (record.scripts[script / 64] >> (script % 64)) & 1;
        const auto begin = std::ptrdiff_t(keyAt);
        const auto end = std::ptrdiff_t(keyAt + record.keyCount);
        language.keys.assign(keys.begin() + begin, keys.begin() + end);
        language.counts.assign(counts.begin() + begin, counts.begin() + end);
        keyAt += record.keyCount;
    }
    if (keyAt != sizes.keys)
        return false;
    for (const qint32 count : counts) {
        if (count < 0)
            return false;
    }

    // The order of ties: each place of one language, each the other's inverse.
    for (size_t position = 0; position < languageCount; ++position) {
        if (codePlaces[position] >= languageCount || positionsAtPlaces[codePlaces[position]] != position)
            return false;
    }

    // Every place found in the table leads inside the rows, postings or languages.
    for (const Slot &slot : laid) {
        if (slot.key == 0)
            continue;
        const EntryPlace &place = slot.value;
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
    for (const Posting &posting : postings) {
        if (posting.language >= languageCount || posting.count < 0)
            return false;
    }
    for (const qint16 count : rowCounts) {
        if (count < 0)
            return false;
    }
    NGramTable<EntryPlace> ranges;
    if (!ranges.adopt(std::move(laid), std::move(used)))
        return false;

    m_database = &database;
    m_languages = std::move(languages);
    m_ranges = std::move(ranges);
    m_postings = std::move(postings);
    m_rowWidth = size_t(sizes.rowWidth);
    m_rowCounts = std::move(rowCounts);
    m_postingsStale = false;
    ++m_generation;
    m_codePlaces = std::move(codePlaces);
    m_positionsAtPlaces = std::move(positionsAtPlaces);
    m_codePlacesStale = false;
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
