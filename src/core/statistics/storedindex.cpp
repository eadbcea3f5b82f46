#include "core/statistics/storedindex_p.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/decimals_p.h"
#include "core/statistics/sorter.h"
#include "core/text/utf8.h"
#include "core/work/threads.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>

namespace quendra {

StoredIndex::StoredIndex() = default;

quint64 StoredIndex::NextGeneration()
{
    static std::atomic<quint64> last{0};
    return ++last;
}
StoredIndex::~StoredIndex() = default;

void StoredIndex::update(const LanguageDatabase &database, const QLocale &locale)
{
    const size_t count = size_t(std::max(database.languageCount(), 0));
    if (m_database != &database || m_languages.size() > count) {
        m_languages.clear();
        m_database = &database;
    }
    if (m_languages.size() != count) {
        m_languages.resize(count);
        m_postingsStale = m_codePlacesStale = true;
    }
    std::vector<int> stale;
    for (size_t position = 0; position < count; ++position) {
        const Language &language = m_languages[position];
        if (!language.valid || language.revision != database.profileRevision(int(position)))
            stale.push_back(int(position));
    }
    if (!stale.empty())
        readLanguages(stale);
    if (m_postingsStale)
        rebuildPostings();
    if (m_codePlacesStale || locale != m_locale) {
        m_locale = locale;
        placeCodes();
    }
}

bool StoredIndex::isCurrent(const LanguageDatabase &database, const QLocale &locale) const
{
    if (m_database != &database || m_languages.size() != size_t(std::max(database.languageCount(), 0))
        || m_postingsStale || m_codePlacesStale || locale != m_locale)
        return false;
    for (size_t position = 0; position < m_languages.size(); ++position) {
        if (!m_languages[position].valid || m_languages[position].revision != database.profileRevision(int(position)))
            return false;
    }
    return true;
}


namespace {

// KeyOfUtf8 of a sequence that ends in '\0', without measuring it first: up
// to three code points of one to three bytes decoded here, anything else there.
Q_ALWAYS_INLINE NGramKey KeyOfStoredText(const char *text)
{
    NGramKey key = 0;
    const auto *c = reinterpret_cast<const unsigned char *>(text);
    for (int length = 0; length < 3; ++length) {
        char32_t point;
        if (c[0] < 0x80) {
            if (c[0] == 0)
                return key;
            point = c[0];
            c += 1;
        } else {
            // The '\0' fits no sequence, so no byte past it is read.
            const int size = DecodeUtf8(c, c + 4, point);
            if (size == 0 || size == 4)
                return KeyOfUtf8(text);
            c += size;
        }
        key |= (NGramKey(point) + 1) << (KeyBits * length);
    }
    return c[0] == 0 ? key : 0;
}

}  // namespace

// The keys of one stored profile read so far, to find a Sequence that
// occurs twice: open addressing over keys alone, cleared as a whole, small
// enough to stay near.
class StoredIndex::SeenKeys {
public:
    void clear()
    {
        if (m_slots.empty())
            resize(4096);
        else
            std::fill(m_slots.begin(), m_slots.end(), 0);
        m_size = 0;
    }

    // Whether key was not there yet; it is from now on.
    Q_ALWAYS_INLINE bool insert(NGramKey key)
    {
        if (2 * (m_size + 1) > m_slots.size()) [[unlikely]]
            grow();
        for (size_t slot = FirstSlotOf(key, m_shift);; slot = (slot + 1) & m_mask) {
            if (m_slots[slot] == key)
                return false;
            if (m_slots[slot] == 0) {
                m_slots[slot] = key;
                ++m_size;
                return true;
            }
        }
    }

private:
    void resize(size_t capacity)
    {
        m_slots.assign(capacity, 0);
        m_mask = capacity - 1;
        m_shift = SlotShiftFor(capacity);
    }

    Q_NEVER_INLINE void grow()
    {
        const std::vector<NGramKey> old = std::move(m_slots);
        resize(old.size() * 2);
        for (const NGramKey key : old) {
            if (key == 0)
                continue;
            size_t slot = FirstSlotOf(key, m_shift);
            while (m_slots[slot] != 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = key;
        }
    }

    std::vector<NGramKey> m_slots;  // 0 for a free slot
    size_t m_mask = 0;
    int m_shift = 64;
    size_t m_size = 0;
};

// What a reading thread keeps from one language to the next.
struct StoredIndex::ReadRoom {
    SeenKeys seen;
    std::vector<NGramKey> keys;
    std::vector<qint32> counts;
};

// The stored counts straight from the document, with the check of
// ProfileDistance that the database leaves to its reader: no Sequence twice.
StoredIndex::Language StoredIndex::readLanguage(const LanguageDatabase &database, int position, ReadRoom &room)
{
    Language language;
    language.revision = database.profileRevision(position);
    language.code = database.code(position).value_or(QString());
    room.seen.clear();
    room.keys.clear();
    room.counts.clear();
    QSet<QString> seenLonger;  // sequences no text n-gram can equal
    bool hasEntries = false;
    const std::optional<qint32> corpusSize =
        database.readStoredEntries(position, [&](std::span<const LanguageDatabase::StoredEntryText> entries) {
            hasEntries = true;
            room.keys.reserve(room.keys.size() + entries.size());
            room.counts.reserve(room.counts.size() + entries.size());
            quint64 squaredCounts = language.squaredCounts;
            bool squaredCountsFit = language.squaredCountsFit;
            for (const LanguageDatabase::StoredEntryText &entry : entries) {
                const quint64 square = quint64(entry.value) * quint64(entry.value);
                if (square > std::numeric_limits<quint64>::max() - squaredCounts)
                    squaredCountsFit = false;
                squaredCounts += square;
                const NGramKey key = KeyOfStoredText(entry.sequence);
                if (key != 0) {
                    if (!room.seen.insert(key)) [[unlikely]]
                        throw ProfileError(ProfileProblem::DuplicateSequence, TextOfUtf8(entry.sequence));
                    room.keys.push_back(key);
                    room.counts.push_back(entry.value);
                } else {
                    const qsizetype before = seenLonger.size();
                    seenLonger.insert(TextOfUtf8(entry.sequence));
                    if (seenLonger.size() == before)
                        throw ProfileError(ProfileProblem::DuplicateSequence, TextOfUtf8(entry.sequence));
                }
            }
            language.squaredCounts = squaredCounts;
            language.squaredCountsFit = squaredCountsFit;
        });
    // An empty profile counts as one of CorpusSize 0, whatever it says.
    if (corpusSize && hasEntries)
        language.corpusSize = *corpusSize;
    language.wholeProfile = seenLonger.isEmpty() && (!hasEntries || language.corpusSize > 0);
    language.ownKeys.assign(room.keys.begin(), room.keys.end());
    language.ownCounts.assign(room.counts.begin(), room.counts.end());
    language.keys = language.ownKeys;
    language.counts = language.ownCounts;
    if (language.corpusSize > 0)
        language.scripts = ScriptsOfCounts(language.keys, language.counts);
    language.valid = true;
    return language;
}

// Reading the document is most of filling the index, and languages are read
// independently: many at once are read by several threads, as many as there
// are cores to run them, each taking the next language left. The database is
// only read meanwhile. The first failing language in document order gives the
// error, as reading one by one would.
void StoredIndex::readLanguages(const std::vector<int> &positions)
{
    m_postingsStale = true;
    std::vector<std::optional<Language>> read(positions.size());
    std::vector<std::exception_ptr> errors(positions.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        ReadRoom room;
        for (size_t i; (i = next++) < positions.size();) {
            try {
                read[i] = readLanguage(*m_database, positions[i], room);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    constexpr size_t LanguagesPerThread = 6;
    RunOnThreads(int(std::min(positions.size() / LanguagesPerThread, size_t(UsableThreads(8)))), work);

    for (size_t i = 0; i < positions.size(); ++i) {
        Language &old = m_languages[size_t(positions[i])];
        if (errors[i]) {
            old.valid = false;
            continue;
        }
        if (read[i]->code != old.code)
            m_codePlacesStale = true;
        old = std::move(*read[i]);
    }
    // A profile that cannot be used leaves its language out of every ranking
    // until it changes, so the others are still told apart; any other
    // failure (memory) ends the update.
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!errors[i])
            continue;
        try {
            std::rethrow_exception(errors[i]);
        } catch (const ProfileError &error) {
            Language &language = m_languages[size_t(positions[i])];
            const QString code = m_database->code(positions[i]).value_or(QString());
            if (code != language.code)
                m_codePlacesStale = true;
            language = Language{};
            language.valid = true;
            language.revision = m_database->profileRevision(positions[i]);
            language.code = code;
            language.problem = std::make_shared<const ProfileError>(error);
        }
    }
}

qint32 StoredIndex::storedCount(NGramKey key, size_t position) const
{
    const EntryPlace *place = find(key);
    if (!place)
        return 0;
    if (place->isRow())
        return countRow(place->row())[position];
    if (place->isOne())
        return place->language() == position ? place->count() : 0;
    // A range's postings stand in position order.
    const Posting *begin = postings() + place->begin;
    const Posting *end = postings() + place->end;
    const Posting *found = std::lower_bound(
        begin, end, quint32(position), [](const Posting &posting, quint32 wanted) { return posting.language < wanted; });
    return found != end && found->language == position ? found->count : 0;
}

void StoredIndex::narrowFrom(const StoredIndex &whole, std::span<const size_t> positions, const QLocale &locale)
{
    m_database = whole.m_database;
    m_backing = whole.m_backing;
    m_languages.clear();
    m_languages.reserve(positions.size());
    for (const size_t position : positions) {
        m_languages.push_back(whole.m_languages[position]);
        Language &language = m_languages.back();
        // A copy of a filled language reads its own copy of the counts.
        if (!language.ownKeys.empty() || !language.ownCounts.empty()) {
            language.keys = language.ownKeys;
            language.counts = language.ownCounts;
        }
    }
    rebuildPostings();
    m_locale = locale;
    placeCodes();
}

bool StoredIndex::isUsable(size_t position) const
{
    return !m_languages[position].problem;
}

std::vector<ProfileError> StoredIndex::unusableLanguages() const
{
    std::vector<ProfileError> problems;
    for (const Language &language : m_languages) {
        if (language.problem)
            problems.push_back(*language.problem);
    }
    return problems;
}

size_t StoredIndex::unusableCount() const
{
    return size_t(std::count_if(m_languages.begin(), m_languages.end(),
                                [](const Language &language) { return bool(language.problem); }));
}

// An n-gram held by at least 1 / RowShare of the languages gets a row: its
// adds then go over all languages at once, several per instruction, and
// take no language number; below that its postings are smaller and fewer.
constexpr size_t RowShare = 8;

void StoredIndex::rebuildPostings()
{
    size_t total = 0;
    for (Language &language : m_languages) {
        total += language.keys.size();
        const double corpusSize = double(language.corpusSize);
        language.squaredShare =
            language.corpusSize > 0 ? double(language.squaredCounts) / (corpusSize * corpusSize) : 0.0;
    }
    // Counted first, then each n-gram's range or row laid out, then filled.
    // The table grows to twice the distinct n-grams, no more: every ranking
    // looks up each n-gram of its text there, so the smaller the better.
    // Languages share most n-grams, guessed here as a quarter each. While
    // counting, begin marks an n-gram with a count that no row can hold.
    m_ranges.reset(total / 4);
    bool inserted = false;
    // Each n-gram's slot is asked for from memory some n-grams ahead.
    constexpr size_t LookAhead = 8;
    for (const Language &language : m_languages) {
        for (size_t i = 0; i < language.keys.size(); ++i) {
            if (i + LookAhead < language.keys.size())
                m_ranges.prefetch(language.keys[i + LookAhead]);
            EntryPlace &place = m_ranges.findOrInsert(language.keys[i], inserted);
            ++place.end;
            if (language.counts[i] < 0 || language.counts[i] > LargestRowCount)
                place.begin = 1;
        }
    }
    const size_t languageCount = m_languages.size();
    m_rowWidth = (languageCount + 7) / 8 * 8;
    // Postings are numbered below OneMark: that many would take 8 GiB.
    quint32 next = 0;
    quint32 rows = 0;
    m_ranges.forEach([&](EntryPlace &place) {
        const quint32 holders = place.end;
        if (place.begin == 0 && RowShare * holders >= languageCount) {
            place.begin = place.end = rows++ | RowMark;
        } else if (holders == 1) {
            place.begin = OneMark;
            place.end = 0;
        } else {
            place.begin = place.end = next;
            next += holders;
        }
    });
    std::vector<Posting> postings(next);
    std::vector<qint16> rowCounts(size_t(rows) * m_rowWidth, 0);
    for (size_t position = 0; position < languageCount; ++position) {
        const Language &language = m_languages[position];
        for (size_t i = 0; i < language.keys.size(); ++i) {
            if (i + LookAhead < language.keys.size())
                m_ranges.prefetch(language.keys[i + LookAhead]);
            EntryPlace &place = m_ranges.findOrInsert(language.keys[i], inserted);
            const qint32 count = language.counts[i];
            if (place.isRow()) {
                const size_t at = size_t(place.row()) * m_rowWidth + position;
                rowCounts[at] = qint16(count);
            } else if (place.isOne()) {
                place.begin = OneMark | quint32(position);
                place.end = quint32(count);
            } else {
                postings[place.end++] = Posting{quint32(position), count};
            }
        }
    }
    m_ownPostings = std::move(postings);
    m_ownRowCounts = std::move(rowCounts);
    m_postings = m_ownPostings;
    m_rowCounts = m_ownRowCounts;
    m_postingsStale = false;
    m_generation = NextGeneration();
}

// Two sort entries with the same number part are ordered by what follows it,
// the code, whatever the number: the sorter orders once the entries of every
// language with one number, and that is the order of any ties.
void StoredIndex::placeCodes()
{
    Sorter sorter(m_locale);
    const QString number = FormatFixed(0.0, 6, 6, m_locale) + u' ';
    for (const Language &language : m_languages)
        sorter.add(number + language.code);
    m_codePlaces.assign(m_languages.size(), 0);
    m_positionsAtPlaces.assign(m_languages.size(), 0);
    for (qsizetype place = 0; place < sorter.count(); ++place) {
        const auto position = quint32(sorter.addedAs(place));
        m_codePlaces[position] = quint32(place);
        m_positionsAtPlaces[size_t(place)] = position;
    }
    m_codePlacesStale = false;
}

}  // namespace quendra
