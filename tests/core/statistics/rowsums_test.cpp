#include "core/database/languagedatabase.h"
#include "core/statistics/distancescorer_p.h"
#include "core/statistics/likelihoodscorer_p.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/ngramkey.h"
#include "core/statistics/profile.h"
#include "core/statistics/rowsums_p.h"
#include "core/statistics/storedindex_p.h"
#include "core/statistics/words.h"

#include "casename.h"
#include "shared/qtprinters.h"

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <bit>
#include <random>

namespace quendra {
namespace {

// Languages over one alphabet, so that many n-grams are held by most of
// them (rows), each with a word of its own, three times.
void AddLanguagesOverOneAlphabet(LanguageDatabase &database, int count)
{
    std::mt19937 random(5);
    const QString letters = QStringLiteral("abcdefgh");
    for (int i = 0; i < count; ++i) {
        QString text;
        for (int word = 0; word < 300; ++word) {
            for (int length = 1 + int(random() % 6); length > 0; --length)
                text += letters[qsizetype(random() % unsigned(std::min(i + 3, 8)))];
            text += u' ';
        }
        text += QStringLiteral(" ž%1ž").arg(QChar(u'α' + i)).repeated(3);
        const QString code = QStringLiteral("l%1").arg(i);
        const int position = database.appendLanguage(NewLanguage{code, code, code, code, code});
        database.mergeIntoStoredProfile(position, BuildFrequencyProfile(SplitIntoWords(text)));
    }
}

// Ten such languages and one that holds counts too large for a row and
// others large enough that their sums take more than 32 bits.
const LanguageDatabase &TenLanguages()
{
    static const LanguageDatabase *database = [] {
        auto *result = new LanguageDatabase;
        AddLanguagesOverOneAlphabet(*result, 10);
        const int wide = result->appendLanguage(NewLanguage{"big", "big", "big", "big", "big"});
        result->mergeIntoStoredProfile(wide, FrequencyProfile{400000, {{"a", 100000},
                                                                       {"b", 40000},
                                                                       {"_a", 33000},
                                                                       {"c", 30000},
                                                                       {"d", 30000},
                                                                       {"e", 30000},
                                                                       {"ab", 30000},
                                                                       {"ca", 30000},
                                                                       {"ad", 30000},
                                                                       {"ge", 30000},
                                                                       {"_c", 30000}}});
        return result;
    }();
    return *database;
}

// The stored counts of every language by key.
std::vector<QHash<NGramKey, qint32>> storedCounts(const LanguageDatabase &database)
{
    std::vector<QHash<NGramKey, qint32>> counts(size_t(database.languageCount()));
    for (int position = 0; position < database.languageCount(); ++position) {
        const std::optional<FrequencyProfile> profile = database.storedProfile(position);
        for (const Frequency &entry : profile->entries)
            counts[size_t(position)].insert(KeyOfSequence(entry.sequence), entry.value);
    }
    return counts;
}

struct CountsCase : NamedCase {
    const char *text;
    qint32 factor;  // every count of the text multiplied by it
};

NGramCounts CountsOf(const CountsCase &c)
{
    NGramCounts counts;
    NGramCounter counter;
    CountTextNGrams(QString::fromUtf8(c.text), counter, counts);
    counts.corpusSize *= c.factor;
    for (NGramCount &ngram : counts.ngrams)
        ngram.count *= c.factor;
    return counts;
}

class RowSums : public testing::TestWithParam<CountsCase> {
protected:
    void SetUp() override
    {
        index.update(TenLanguages(), QLocale::c());
        text = CountsOf(GetParam());
        // Every kind of stored entries is met: rows, postings, and n-grams
        // of one language.
        int rows = 0;
        int postings = 0;
        int ones = 0;
        for (const NGramCount &ngram : text.ngrams) {
            if (const StoredIndex::EntryPlace *place = index.find(ngram.key))
                ++(place->isRow() ? rows : place->isOne() ? ones : postings);
        }
        ASSERT_GT(rows, 0);
        ASSERT_GT(postings, 0);
        ASSERT_GT(ones, 0);
    }

    StoredIndex index;
    NGramCounts text;
};

// Whole numbers, whatever way they are added: the same as one by one.
TEST_P(RowSums, DistanceSumsAsTheCountsOneByOne)
{
    DistanceRoom buffers;
    std::vector<double> distances;
    DistanceScores(text, index, &TenLanguages(), buffers, distances);

    const std::vector<QHash<NGramKey, qint32>> stored = storedCounts(TenLanguages());
    for (size_t position = 0; position < stored.size(); ++position) {
        quint64 expected = 0;
        for (const NGramCount &ngram : text.ngrams)
            expected += quint64(ngram.count) * quint64(stored[position].value(ngram.key));
        EXPECT_EQ(buffers.sharedCounts[position], expected) << "language " << position;
    }
}

// The sums of gains bit for bit as adding them in the order of the text's
// n-grams gives them, below the limit where every add is exact and above.
TEST_P(RowSums, LikelihoodSumsAsInTheOrderOfTheText)
{
    const std::unique_ptr<ScorerData> gains = PrepareLikelihood(index);
    LikelihoodRoom buffers;
    std::vector<double> scores;
    LikelihoodScores(text, index, static_cast<const LikelihoodData &>(*gains), buffers, scores);

    const auto &data = static_cast<const LikelihoodData &>(*gains);
    // The gain of an n-gram for a language, wherever the index keeps it.
    const auto gainOf = [&](NGramKey key, size_t position) -> double {
        const StoredIndex::EntryPlace *place = index.find(key);
        if (!place)
            return 0.0;
        if (place->isRow())
            return data.gainRow(place->row(), index.rowWidth())[position];
        if (place->isOne())
            return place->language() == position ? double(*data.oneGains.find(key)) : 0.0;
        for (quint32 i = place->begin; i < place->end; ++i) {
            if (data.gains[i].language == position)
                return data.gains[i].gain;
        }
        return 0.0;
    };
    for (size_t position = 0; position < index.languageCount(); ++position) {
        double expected = 0.0;
        for (const NGramCount &ngram : text.ngrams)
            expected += double(ngram.count) * gainOf(ngram.key, position);
        EXPECT_EQ(std::bit_cast<quint64>(buffers.gains[position]), std::bit_cast<quint64>(expected))
            << "language " << position << ": " << buffers.gains[position] << " against " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RowSums,
    testing::Values(CountsCase{{"ShortText"}, "ab ba cab ž\u03b1ž", 1},
                    // Sums of products of 16 bits beyond 32 bits.
                    CountsCase{{"ManyOccurrences"}, "abba cadge ž\u03b2ž hag fed", 16000},
                    // Text counts that take more than 16 bits.
                    CountsCase{{"LargeCounts"}, "abba cadge ž\u03b2ž hag fed", 40000},
                    // Just below and above the CorpusSize where every sum of
                    // gains stays exact.
                    CountsCase{{"ExactGains"}, "a ab abc ž\u03b3ž", 34909564},
                    CountsCase{{"RoundedGains"}, "abba cadge ž\u03b3ž hag fed abc", 29999999}),
    CaseName());

// Both sets of instructions over rows of every width they take in pieces
// (8 to 72 entries, the last of them languages too), an odd and an even number of rows:
// the sums of the literal adds, entry by entry.
class RowWidths : public testing::TestWithParam<int> {};

TEST_P(RowWidths, BothInstructionSetsAddAsTheEntriesOneByOne)
{
    LanguageDatabase database;
    AddLanguagesOverOneAlphabet(database, GetParam());
    StoredIndex index;
    index.update(database, QLocale::c());
    const size_t width = index.rowWidth();
    const std::unique_ptr<ScorerData> prepared = PrepareLikelihood(index);
    const auto &likelihood = static_cast<const LikelihoodData &>(*prepared);
    for (const char *text : {"abba cadge hag fed", "abba cadge hag fed a"}) {
        NGramCounts counts;
        NGramCounter counter;
        CountTextNGrams(QString::fromUtf8(text), counter, counts);
        FoundEntries found;
        FindEntries(counts.ngrams, index, found);
        ASSERT_GT(found.rows.size(), 2u);

        std::vector<quint64> expectedCounts(width, 0);
        std::vector<double> expectedGains(width, 0.0);
        for (const FoundRow &row : found.rows) {
            for (size_t l = 0; l < width; ++l) {
                expectedCounts[l] += quint64(row.count) * quint64(index.countRow(row.row)[l]);
                expectedGains[l] += double(row.count) * double(likelihood.gainRow(row.row, width)[l]);
            }
        }
        for (const RowInstructions instructions : {RowInstructions::Widest, RowInstructions::Baseline}) {
            std::vector<quint64> sums(width, 0);
            AddCountRows(found.rows, counts.corpusSize, index, sums.data(), instructions);
            EXPECT_EQ(sums, expectedCounts) << text << (instructions == RowInstructions::Widest ? ", widest" : "");
            std::vector<double> gains(width, 0.0);
            AddWeightRows(found.rows, likelihood.rowGains.data(), width, gains.data(), instructions);
            EXPECT_EQ(gains, expectedGains) << text << (instructions == RowInstructions::Widest ? ", widest" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RowWidths, testing::Values(8, 11, 24, 42, 72));

}  // namespace
}  // namespace quendra
