#include "core/statistics/ranking.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/decimals.h"
#include "core/statistics/distance.h"
#include "core/statistics/ngrams.h"
#include "core/statistics/profile.h"
#include "core/statistics/sorter.h"
#include "core/statistics/words.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <optional>

namespace quendra {

namespace {

// A sum of many small non-negative terms, compensated (TwoSum) so that its
// error stays a few units of the last place whatever the number of terms.
struct CompensatedSum {
    double sum = 0.0;
    double compensation = 0.0;

    void add(double term)
    {
        const double total = sum + term;
        const double termPart = total - sum;
        compensation += (sum - (total - termPart)) + (term - termPart);
        sum = total;
    }
    double value() const { return sum + compensation; }
};

// FifteenDigits(value / corpusSize), remembered for the small values that most
// n-grams have.
class RelativeFrequencies {
public:
    explicit RelativeFrequencies(qint32 corpusSize = 1) : m_corpusSize(corpusSize) {}

    // Forgets every value; the storage stays for the next text.
    void reset(qint32 corpusSize)
    {
        m_corpusSize = corpusSize;
        m_known.clear();
    }

    double operator()(qint32 value)
    {
        if (value < 0 || value >= Remembered)
            return compute(value);
        if (size_t(value) >= m_known.size())
            m_known.resize(size_t(value) + 1, std::numeric_limits<double>::quiet_NaN());
        double &known = m_known[size_t(value)];
        if (std::isnan(known))
            known = compute(value);
        return known;
    }

private:
    static constexpr qint32 Remembered = 4096;
    double compute(qint32 value) const { return FifteenDigits(double(value) / double(m_corpusSize)); }

    qint32 m_corpusSize;
    std::vector<double> m_known;
};

struct Posting {
    quint32 language;
    double frequency;  // r_Q, written and read back as ProfileDistance does
};

// Where the postings of one n-gram stand in the posting array.
struct PostingRange {
    quint32 begin = 0;
    quint32 end = 0;
};

// An n-gram of the text that some language holds.
struct TextPostings {
    double frequency;  // r_P
    PostingRange range;
};

void prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// The sort entry of a language into entry: fixed-width number, one space, the
// code. distance is the number as its Distance element holds it, with at most
// 15 significant digits, which is what the entry is rounded from.
void writeSortEntry(QString &entry, const WrittenDecimal &distance, const QString &code, const Sorter &orderList)
{
    entry.resize(0);
    appendFixed(entry, distance, 6, 6, orderList.decimalPoint());
    entry += u' ';
    entry += code;
}

// The distance as its Distance element holds it, FifteenDigits(distance), and
// its sort entry, both from the same written digits where that is certain.
double writeDistance(double distance, QString &entry, const QString &code, const Sorter &orderList)
{
    // The range in which FifteenDigits reads the written digits back directly.
    if (std::isfinite(distance) && std::abs(distance) < 1e300) {
        const WrittenDecimal written = writtenDecimal(distance);
        const double asWritten = readBack(written);
        // Zero or a normal double: writing it again gives these digits.
        if (written.significand == 0 || std::abs(asWritten) >= std::numeric_limits<double>::min()) {
            writeSortEntry(entry, written, code, orderList);
            return asWritten;
        }
    }
    const double asWritten = FifteenDigits(distance);
    entry = FormatFixed(asWritten, 6, 6, orderList.locale()) + u' ' + code;
    return asWritten;
}

}  // namespace

// Per language the stored profile's relative frequencies, posted under their
// n-gram so that a ranking visits only the n-grams of its text, and the sum of
// their squares. Then d² = Σ r_P² + Σ r_Q² − 2 Σ_shared r_P r_Q.
struct RankingCache::Data {
    struct Language {
        bool valid = false;
        quint64 revision = 0;
        QString code;  // a new document gives every language a new revision
        double sumOfSquares = 0.0;
        std::vector<NGramKey> keys;       // the n-grams no text n-gram can equal left out
        std::vector<double> frequencies;  // of the same n-grams
    };

    const LanguageDatabase *database = nullptr;
    std::vector<Language> languages;
    // The postings of every language, those of one n-gram side by side in
    // document order of the languages; made anew whenever a language changes.
    NGramTable<PostingRange> postingRanges;
    std::vector<Posting> postings;
    bool postingsStale = true;

    // Reused by every ranking.
    NGramCounter counter;
    NGramCounts text;
    RelativeFrequencies relative;
    std::vector<CompensatedSum> shared;
    std::vector<TextPostings> found;

    void update(const LanguageDatabase &source);
    void rebuild(int position);
    void rebuildPostings();
};

RankingCache::RankingCache() : data(std::make_unique<Data>()) {}
RankingCache::~RankingCache() = default;

void RankingCache::Data::update(const LanguageDatabase &source)
{
    const size_t count = size_t(std::max(source.languageCount(), 0));
    if (database != &source || languages.size() > count) {
        languages.clear();
        postingsStale = true;
        database = &source;
    }
    if (languages.size() != count) {
        languages.resize(count);
        postingsStale = true;
    }
    for (size_t position = 0; position < count; ++position) {
        const Language &language = languages[position];
        if (!language.valid || language.revision != source.profileRevision(int(position)))
            rebuild(int(position));
    }
    if (postingsStale)
        rebuildPostings();
}

void RankingCache::Data::rebuild(int position)
{
    languages[size_t(position)].valid = false;
    postingsStale = true;
    const quint64 revision = database->profileRevision(position);
    const std::optional<FrequencyProfile> stored = database->storedProfile(position);

    Language language;
    language.revision = revision;
    language.code = database->code(position).value_or(QString());
    if (stored && !stored->entries.empty()) {
        try {
            // The checks of ProfileDistance, made once here.
            if (stored->corpusSize == 0)
                throw ProfileError(ProfileProblem::ZeroCorpusSize);
            NGramTable<bool> seen(stored->entries.size());
            QSet<QString> seenLonger;  // sequences no text n-gram can equal
            RelativeFrequencies relative(stored->corpusSize);
            CompensatedSum sumOfSquares;
            language.keys.reserve(stored->entries.size());
            language.frequencies.reserve(stored->entries.size());
            for (const Frequency &entry : stored->entries) {
                const double frequency = relative(entry.value);
                sumOfSquares.add(frequency * frequency);
                const NGramKey key = keyOfSequence(entry.sequence);
                bool inserted = false;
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
                    language.frequencies.push_back(frequency);
                }
            }
            language.sumOfSquares = sumOfSquares.value();
        } catch (ProfileError &error) {
            error.setLanguagePosition(position);
            throw;
        }
    }
    language.valid = true;
    languages[size_t(position)] = std::move(language);
}

void RankingCache::Data::rebuildPostings()
{
    size_t total = 0;
    for (const Language &language : languages)
        total += language.keys.size();
    // Counted first, then each n-gram's range laid out, then filled.
    postingRanges.reset(std::min<size_t>(total, 1 << 16));
    bool inserted = false;
    for (const Language &language : languages) {
        for (NGramKey key : language.keys)
            ++postingRanges.findOrInsert(key, inserted).end;
    }
    quint32 next = 0;
    postingRanges.forEach([&next](PostingRange &range) {
        const quint32 count = range.end;
        range.begin = range.end = next;
        next += count;
    });
    postings.resize(total);
    for (size_t position = 0; position < languages.size(); ++position) {
        const Language &language = languages[position];
        for (size_t i = 0; i < language.keys.size(); ++i) {
            PostingRange &range = postingRanges.findOrInsert(language.keys[i], inserted);
            postings[range.end++] = Posting{quint32(position), language.frequencies[i]};
        }
    }
    postingsStale = false;
}

namespace {

// The text profile's distance to every language, from the cache. Where the sum
// cancels too much to be trusted within far less than 1e-12, or the distance
// lies so near a six-decimal rounding boundary that the sort entry could
// differ, the language is measured by ProfileDistance itself.
std::vector<double> cachedDistances(const QString &textToRank, const LanguageDatabase &database,
                                    RankingCache::Data &cache)
{
    cache.update(database);
    NGramCounts &text = cache.text;
    countTextNGrams(textToRank, cache.counter, text);
    const size_t languageCount = cache.languages.size();

    std::vector<CompensatedSum> &shared = cache.shared;
    shared.assign(languageCount, CompensatedSum{});
    CompensatedSum textSquares;
    RelativeFrequencies &relative = cache.relative;
    relative.reset(text.corpusSize);
    // The n-grams' postings are found first, all lookups at once, and each
    // one's postings are asked for from memory a few n-grams ahead.
    std::vector<TextPostings> &found = cache.found;
    found.clear();
    for (const NGramCount &ngram : text.ngrams) {
        const double a = relative(ngram.count);
        textSquares.add(a * a);
        if (const PostingRange *range = cache.postingRanges.find(ngram.key))
            found.push_back(TextPostings{a, *range});
    }
    const double sumP = textSquares.value();
    constexpr size_t Ahead = 4;
    for (size_t n = 0; n < found.size(); ++n) {
        if (n + Ahead < found.size())
            prefetch(&cache.postings[found[n + Ahead].range.begin]);
        const double a = found[n].frequency;
        for (quint32 i = found[n].range.begin; i < found[n].range.end; ++i) {
            const Posting &posting = cache.postings[i];
            shared[posting.language].add(a * posting.frequency);
        }
    }

    std::optional<FrequencyProfile> textProfile;
    std::vector<double> distances(languageCount);
    for (size_t position = 0; position < languageCount; ++position) {
        const double sumQ = cache.languages[position].sumOfSquares;
        const double squared = sumP + sumQ - 2.0 * shared[position].value();
        const double distance = std::sqrt(std::max(squared, 0.0));
        // Both sides hold the relative frequencies as ProfileDistance writes
        // them, so what separates the two distances is its rounding of each
        // difference (under 1e-14 of d) and the cancellation here: at most
        // about 8 units of the last place of sumP + sumQ in d², that over 2d
        // in d. Trusted while the latter stays below 1e-13.
        const double cancellation = 8.0 * std::numeric_limits<double>::epsilon() * (sumP + sumQ);
        const double scaled = distance * 1e6;
        const bool nearBoundary = std::abs(scaled - std::floor(scaled) - 0.5) < 1e-5;
        if (cancellation <= 2e-13 * distance && !nearBoundary) {
            distances[position] = distance;
            continue;
        }
        if (!textProfile) {
            textProfile.emplace();
            textProfile->corpusSize = text.corpusSize;
            for (const NGramCount &ngram : text.ngrams)
                textProfile->entries.push_back(Frequency{sequenceOfKey(ngram.key), ngram.count});
        }
        const std::optional<FrequencyProfile> stored = database.storedProfile(int(position));
        distances[position] = ProfileDistance(&*textProfile, stored ? &*stored : nullptr);
    }
    return distances;
}

std::vector<double> literalDistances(const QStringList &words, const LanguageDatabase &database)
{
    const FrequencyProfile textProfile = BuildFrequencyProfile(words);
    std::vector<double> distances;
    for (int position = 0; position < database.languageCount(); ++position) {
        const std::optional<FrequencyProfile> stored = database.storedProfile(position);
        try {
            distances.push_back(ProfileDistance(&textProfile, stored ? &*stored : nullptr));
        } catch (ProfileError &error) {
            error.setLanguagePosition(position);
            throw;
        }
    }
    return distances;
}

}  // namespace

LanguageRanking RankLanguages(const QString &text, const LanguageDatabase &database, Sorter &orderList,
                              RankingCache *cache)
{
    std::vector<double> distances =
        cache ? cachedDistances(text, database, *cache->data) : literalDistances(SplitIntoWords(text), database);
    const auto codeOf = [&](size_t position) {
        return cache ? cache->data->languages[position].code : database.code(int(position)).value_or(QString());
    };

    orderList.clear();
    QString entry;
    for (size_t position = 0; position < distances.size(); ++position) {
        distances[position] = writeDistance(distances[position], entry, codeOf(position), orderList);
        orderList.add(QStringView(entry));
    }

    // The entries went in in document order, so each one's place in that
    // order is its language's position; the code is what follows its number.
    LanguageRanking ranking;
    ranking.positions.reserve(distances.size());
    ranking.distances.reserve(distances.size());
    if (orderList.count() > 1)
        ranking.alternativeLanguages.reserve(orderList.count() - 1);
    for (qsizetype i = 0; i < orderList.count(); ++i) {
        const int position = int(orderList.addedAs(i));
        const QString code = codeOf(size_t(position));
        if (!ranking.hasLanguage) {
            ranking.hasLanguage = true;
            ranking.language = code;
        } else {
            ranking.alternativeLanguages.append(code);
        }
        ranking.positions.push_back(position);
        ranking.distances.push_back(distances[size_t(position)]);
    }
    return ranking;
}

}  // namespace quendra
