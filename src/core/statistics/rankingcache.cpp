/*
 * Turns the stored profiles into lists that can be looked up by n-gram. An update reads the
 * languages whose revision changed, then rebuilds the postings of all languages if any was read,
 * then orders the codes if they or the locale changed. Two stale marks link these steps, and each
 * is cleared only at the end of its step, so a read that throws leaves the cache not current and
 * the work to the next update.
 */
#include "core/statistics/rankingcache.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/decimals.h"
#include "core/statistics/likelihood.h"
#include "core/statistics/sorter.h"

#include <QSet>

#include <limits>

namespace quendra {

RankingCache::RankingCache() = default;
RankingCache::~RankingCache() = default;

void RankingCache::update(const LanguageDatabase &database, const QLocale &locale)
{
    const size_t count = size_t(std::max(database.languageCount(), 0));
    // After a shrink or a change of database the positions may stand for other languages, so all
    // are dropped. Growth keeps those already read; the added ones start as not valid and are read
    // below.
    if (m_database != &database || m_languages.size() > count) {
        m_languages.clear();
        m_database = &database;
    }
    if (m_languages.size() != count) {
        m_languages.resize(count);
        m_postingsStale = m_codePlacesStale = true;
    }
    for (size_t position = 0; position < count; ++position) {
        const Language &language = m_languages[position];
        if (!language.valid || language.revision != database.profileRevision(int(position)))
            read(int(position));
    }
    if (m_postingsStale)
        rebuildPostings();
    // A new locale alone costs no reading. It is stored first because placeCodes builds its sorter
    // from m_locale.
    if (m_codePlacesStale || locale != m_locale) {
        m_locale = locale;
        placeCodes();
    }
}

bool RankingCache::isCurrent(const LanguageDatabase &database, const QLocale &locale) const
{
    // The sizes are compared before the loop, so that each position asked for there exists in the
    // database.
    if (m_database != &database || m_languages.size() != size_t(std::max(database.languageCount(), 0))
        || m_postingsStale || m_codePlacesStale || locale != m_locale)
        return false;
    for (size_t position = 0; position < m_languages.size(); ++position) {
        if (!m_languages[position].valid || m_languages[position].revision != database.profileRevision(int(position)))
            return false;
    }
    return true;
}


// The checks of ProfileDistance, made once here.
void RankingCache::readEntries(const FrequencyProfile &stored, Language &language)
{
    if (stored.corpusSize == 0)
        throw ProfileError(ProfileProblem::ZeroCorpusSize);
    language.corpusSize = stored.corpusSize;
    NGramTable<bool> seen(stored.entries.size());
    QSet<QString> seenLonger;  // sequences no text n-gram can equal
    language.keys.reserve(stored.entries.size());
    language.counts.reserve(stored.entries.size());
    for (const Frequency &entry : stored.entries) {
        const quint64 square = quint64(entry.value) * quint64(entry.value);
        // Tested before adding, since the unsigned sum would wrap: four squares of 2,147,483,647
        // fit in 64 bits, a fifth does not. Once false, the flag stays so.
        if (square > std::numeric_limits<quint64>::max() - language.squaredCounts)
            language.squaredCountsFit = false;
        language.squaredCounts += square;
        const NGramKey key = keyOfSequence(entry.sequence);
        bool inserted = false;
        // Key 0 marks a free slot in NGramTable, so such sequences are checked for duplicates by
        // their text. They count in the sum of squares but get no posting.
        if (key != 0) {
            seen.findOrInsert(key, inserted);
        } else {
            const qsizetype before = seenLonger.size();
            seenLonger.insert(entry.sequence);
            inserted = seenLonger.size() > before;
        }
        if (!inserted)
            throw ProfileError(ProfileProblem::DuplicateSequence, entry.sequence);
        if (key != 0) {
            language.keys.push_back(key);
            language.counts.push_back(entry.value);
        }
    }
}

void RankingCache::read(int position)
{
    // Marked first, so that a throw below has the language read again; its former contents stay
    // until the new ones are complete.
    m_languages[size_t(position)].valid = false;
    m_postingsStale = true;
    const quint64 revision = m_database->profileRevision(position);
    const std::optional<FrequencyProfile> stored = m_database->storedProfile(position);

    Language language;
    language.revision = revision;
    language.code = m_database->code(position).value_or(QString());
    if (language.code != m_languages[size_t(position)].code)
        m_codePlacesStale = true;
    // A language without entries skips the checks, where a corpus size of 0 would throw, and is
    // kept with no keys.
    if (stored && !stored->entries.empty())
        WithLanguagePosition(position, [&] { readEntries(*stored, language); });
    language.valid = true;
    m_languages[size_t(position)] = std::move(language);
}

void RankingCache::rebuildPostings()
{
    size_t total = 0;
    for (const Language &language : m_languages)
        total += language.keys.size();
    // Counted first, then each n-gram's range laid out, then filled. The
    // table grows to twice the distinct n-grams, no more: every ranking
    // looks up each n-gram of its text there, so the smaller the better.
    // Languages share most n-grams, guessed here as a quarter each.
    m_ranges.reset(total / 4);
    bool inserted = false;
    for (const Language &language : m_languages) {
        for (NGramKey key : language.keys)
            ++m_ranges.findOrInsert(key, inserted).end;
    }
    quint32 next = 0;
    // Turns counts into starts: n-grams held by 3 and 2 languages begin at 0 and 3. end restarts
    // at begin as the write position and reaches 3 and 5 once filled.
    m_ranges.forEach([&next](PostingRange &range) {
        const quint32 count = range.end;
        range.begin = range.end = next;
        next += count;
    });
    m_postings.resize(total);
    m_gains.resize(total);
    for (size_t position = 0; position < m_languages.size(); ++position) {
        const Language &language = m_languages[position];
        for (size_t i = 0; i < language.keys.size(); ++i) {
            // The first pass inserted every key, so the table does not grow here. Taking the
            // languages by position puts each range in that order.
            PostingRange &range = m_ranges.findOrInsert(language.keys[i], inserted);
            m_gains[range.end] = Gain{quint32(position), LikelihoodGain(language.counts[i])};
            m_postings[range.end++] = Posting{quint32(position), language.counts[i]};
        }
    }
    m_postingsStale = false;
}

// Two sort entries with the same number part are ordered by what follows it,
// the code, whatever the number: the sorter orders once the entries of every
// language with one number, and that is the order of any ties.
void RankingCache::placeCodes()
{
    Sorter sorter(m_locale);
    const QString number = FormatFixed(0.0, 6, 6, m_locale) + u' ';
    for (const Language &language : m_languages)
        sorter.add(number + language.code);
    m_codePlaces.assign(m_languages.size(), 0);
    m_positionsAtPlaces.assign(m_languages.size(), 0);
    for (qsizetype place = 0; place < sorter.count(); ++place) {
        // The two lists are inverses: if nl, de, fr at positions 0, 1, 2 sort as de, fr, nl, the
        // places are 2, 0, 1 and the positions at them 1, 2, 0.
        const auto position = quint32(sorter.addedAs(place));
        m_codePlaces[position] = quint32(place);
        m_positionsAtPlaces[size_t(place)] = position;
    }
    m_codePlacesStale = false;
}

}  // namespace quendra
