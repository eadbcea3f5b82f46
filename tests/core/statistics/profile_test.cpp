#include "core/statistics/ngramcounting.h"
#include "core/statistics/profile.h"
#include "core/statistics/wordletters.h"
#include "core/statistics/words.h"
#include "core/text/textcleaning.h"

#include "casename.h"
#include "shared/qtprinters.h"
#include "ucs4.h"

#include <gtest/gtest.h>

#include <QHash>

#include <random>

namespace quendra {
namespace {

using Entries = std::vector<Frequency>;

TEST(BuildFrequencyProfile, WorkedExample)
{
    // Both words become abba. Each gives 4 single letters, then 5 pairs and 4 triples of _abba_,
    // 13 in all, so the corpus size is 26. Entries run by length first, and by first occurrence
    // within a length.
    const FrequencyProfile profile = BuildFrequencyProfile(SplitIntoWords(QStringLiteral("Abba, ABBA!")));
    EXPECT_EQ(profile.corpusSize, 26);
    const Entries expected = {{"a", 4},   {"b", 4},   {"_a", 2},  {"ab", 2},  {"bb", 2}, {"ba", 2},
                              {"a_", 2},  {"_ab", 2}, {"abb", 2}, {"bba", 2}, {"ba_", 2}};
    EXPECT_EQ(profile.entries, expected);
}

struct ProfileCase : NamedCase {
    QStringList words;
    qint32 corpusSize;
    Entries entries;
};

const QString Emoji = FromUcs4({0x1F600});

const ProfileCase ProfileCases[] = {
    {"no words", {}, 0, {}},
    {"one-letter word", {"a"}, 4, {{"a", 1}, {"_a", 1}, {"a_", 1}, {"_a_", 1}}},
    {"two-letter word", {"ab"}, 7, {{"a", 1}, {"b", 1}, {"_a", 1}, {"ab", 1}, {"b_", 1}, {"_ab", 1}, {"ab_", 1}}},
    {"twice in one word", {"abba"}, 13,
     {{"a", 2}, {"b", 2}, {"_a", 1}, {"ab", 1}, {"bb", 1}, {"ba", 1}, {"a_", 1},
      {"_ab", 1}, {"abb", 1}, {"bba", 1}, {"ba_", 1}}},
    {"first occurrence across words", {"b", "ab"}, 11,
     {{"b", 2}, {"a", 1}, {"_b", 1}, {"b_", 2}, {"_a", 1}, {"ab", 1}, {"_b_", 1}, {"_ab", 1}, {"ab_", 1}}},
    // A character outside the Basic Multilingual Plane is one letter.
    {"letter outside the BMP", {QStringLiteral("x") + Emoji}, 7,
     {{"x", 1}, {Emoji, 1}, {"_x", 1}, {"x" + Emoji, 1}, {Emoji + "_", 1}, {"_x" + Emoji, 1},
      {"x" + Emoji + "_", 1}}},
    // Never a half of a pair: a lone surrogate counts as U+FFFD.
    {"lone surrogate", {QString(QChar(0xD800))}, 4,
     {{FromUcs4({0xFFFD}), 1}, {FromUcs4({U'_', 0xFFFD}), 1}, {FromUcs4({0xFFFD, U'_'}), 1},
      {FromUcs4({U'_', 0xFFFD, U'_'}), 1}}},
};

class Profile : public testing::TestWithParam<ProfileCase> {};

TEST_P(Profile, CountsEachNGramInOrderOfFirstOccurrence)
{
    const ProfileCase &c = GetParam();
    const FrequencyProfile profile = BuildFrequencyProfile(c.words);
    EXPECT_EQ(profile.corpusSize, c.corpusSize);
    EXPECT_EQ(profile.entries, c.entries);
}

INSTANTIATE_TEST_SUITE_P(BuildFrequencyProfile, Profile, testing::ValuesIn(ProfileCases), CaseName());

TEST(BuildFrequencyProfile, WordLongerThanSixteenBitPositions)
{
    // 40,000 passes the largest signed 16-bit number, 32,767, and the total of 120,001 passes the
    // unsigned one, 65,535. The padded word has 40,002 letters, hence 40,001 pairs: _a, 39,999
    // times aa, and a_.
    const FrequencyProfile profile = BuildFrequencyProfile({QString(40000, u'a')});
    EXPECT_EQ(profile.corpusSize, 120001);
    const Entries expected = {{"a", 40000}, {"_a", 1}, {"aa", 39999}, {"a_", 1}, {"_aa", 1}, {"aaa", 39998}, {"aa_", 1}};
    EXPECT_EQ(profile.entries, expected);
}

TEST(BuildFrequencyProfile, CountPastTheLargestIsAnError)
{
    // 72 words of ten million letters give 72 × 30,000,001 n-grams, more than
    // 2,147,483,647; the words share one buffer.
    const QStringList words(72, QString(10'000'000, u'a'));
    // 71 words still fit, with 2,130,000,071 n-grams; the 72nd goes past the limit. It is the
    // total that overflows, as the most frequent n-gram, a, occurs 720,000,000 times.
    try {
        BuildFrequencyProfile(words);
        FAIL() << "no error";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), ProfileProblem::CountOverflow);
    }
}

TEST(WithoutRareNewNGrams, SumsTheProfilesAndLeavesOutRareNewOnes)
{
    const std::vector<FrequencyProfile> profiles = {
        {6, {{"a", 3}, {"b", 1}, {"c", 2}}},
        {5, {{"d", 1}, {"b", 1}, {"a", 3}}},
    };
    struct Case {
        const char *name;
        qint64 least;
        FrequencyProfile known;
        FrequencyProfile expected;
    } const cases[] = {
        {"every n-gram, in order of first occurrence", 1, {}, {11, {{"a", 6}, {"b", 2}, {"c", 2}, {"d", 1}}}},
        {"a sum reaching the count is kept", 2, {}, {10, {{"a", 6}, {"b", 2}, {"c", 2}}}},
        {"above every sum", 7, {}, {0, {}}},
        {"a known n-gram is always kept", 7, {5, {{"x", 4}, {"d", 1}}}, {1, {{"d", 1}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithoutRareNewNGrams(profiles, c.least, c.known), c.expected) << c.name;
}

TEST(WithoutRareNewNGrams, SumPastTheLargestIsAnError)
{
    const FrequencyProfile a{2'000'000'000, {{"a", 2'000'000'000}}};
    const FrequencyProfile b{2'000'000'000, {{"b", 2'000'000'000}}};
    const std::vector<FrequencyProfile> oneNGram = {a, a};
    const std::vector<FrequencyProfile> together = {a, b};
    for (const auto *profiles : {&oneNGram, &together}) {
        try {
            WithoutRareNewNGrams(*profiles, 1, {});
            ADD_FAILURE() << "no error";
        } catch (const ProfileError &error) {
            EXPECT_EQ(error.problem(), ProfileProblem::CountOverflow);
        }
    }
}

// The building steps one length after another, with the index keyed by text.
FrequencyProfile LiteralProfile(const QStringList &words)
{
    FrequencyProfile profile;
    QHash<QString, size_t> index;
    auto count = [&](const QString &ngram) {
        const auto found = index.constFind(ngram);
        if (found != index.cend()) {
            ++profile.entries[*found].value;
        } else {
            index.insert(ngram, profile.entries.size());
            profile.entries.push_back(Frequency{ngram, 1});
        }
        ++profile.corpusSize;
    };
    for (int n = 1; n <= 3; ++n) {
        for (const QString &word : words) {
            const QList<uint> letters = word.toUcs4();
            QList<uint> padded;
            if (n == 1) {
                padded = letters;
            } else {
                padded.append(U'_');
                padded.append(letters);
                padded.append(U'_');
            }
            for (qsizetype k = 0; k + n <= padded.size(); ++k)
                count(QString::fromUcs4(reinterpret_cast<const char32_t *>(padded.constData()) + k, n));
        }
    }
    return profile;
}

TEST(BuildFrequencyProfile, SameAsCountingEachLengthInTurn)
{
    const char32_t alphabet[] = {U'a', U'b', U'c', U'\u010D', U'\u0161', 0x1F600, 0x10428};
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> letter(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(1, 7);
    std::uniform_int_distribution<int> wordCount(0, 40);
    for (int round = 0; round < 300; ++round) {
        QStringList words;
        for (int w = wordCount(random); w > 0; --w) {
            std::u32string word;
            for (int i = length(random); i > 0; --i)
                word += alphabet[letter(random)];
            words.append(QString::fromUcs4(word.data(), qsizetype(word.size())));
        }
        const FrequencyProfile profile = BuildFrequencyProfile(words);
        ASSERT_EQ(profile, LiteralProfile(words)) << words.join(u' ').toStdString();

        qint64 letters = 0;
        for (const QString &word : words)
            letters += word.toUcs4().size();
        qint64 sum = 0;
        for (const Frequency &entry : profile.entries)
            sum += entry.value;
        ASSERT_EQ(profile.corpusSize, sum);
        ASSERT_EQ(profile.corpusSize, 3 * letters + words.size());
    }
}

// Texts of every kind of letter, separator and length, and random mixes.
std::vector<QString> CountingTexts()
{
    std::vector<QString> texts = {
        QString(), QStringLiteral(" \t\r\n.,;0123"), QStringLiteral("Abba, ABBA!"), QStringLiteral("a"),
        QStringLiteral("\u0130stanbul \u01C5emal \u00C9T\u00C9 \u010CESKY"), FromUcs4({U'x', 0x1F600, U'Y', 0x10400}),
        QString(QChar(0xD800)) + QStringLiteral("b") + QChar(0xDC00), QStringLiteral("end without separator"),
        QStringLiteral("\u201Equoted\u201C \u2013 dash\u00A0nbsp\u2122tm"), QString(40'000, QChar(u'z')),
    };
    const QString pieces[] = {QStringLiteral("Ab"), QStringLiteral("\u010D\u0161"), QStringLiteral(" "),
                              QStringLiteral(", "), QStringLiteral("9"), FromUcs4({0x1F600}), QStringLiteral("\r\n")};
    std::mt19937 random(9);
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int n = int(random() % (round % 20 == 0 ? 20'000 : 60)); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        texts.push_back(text);
    }
    return texts;
}

void ExpectSameCounts(const NGramCounts &counts, const NGramCounts &expected, const QString &text)
{
    ASSERT_EQ(counts.corpusSize, expected.corpusSize) << text.left(80).toStdString();
    ASSERT_EQ(counts.ngrams.size(), expected.ngrams.size()) << text.left(80).toStdString();
    for (size_t i = 0; i < counts.ngrams.size(); ++i) {
        ASSERT_EQ(counts.ngrams[i].key, expected.ngrams[i].key) << text.left(80).toStdString();
        ASSERT_EQ(counts.ngrams[i].count, expected.ngrams[i].count) << text.left(80).toStdString();
    }
}

// The ranking counts a text's n-grams straight from the text, reusing one
// counter: the same counts, in the same order, as counting its words.
// Cleaned first by default.
TEST(CountTextNGrams, SameAsCountingTheWordsOfTheText)
{
    NGramCounter counter;
    NGramCounts counts;
    for (const QString &text : CountingTexts()) {
        CountTextNGrams(text, counter, counts, TextForm::AsGiven);
        ExpectSameCounts(counts, CountNGrams(SplitIntoWords(text)), text);
        CountTextNGrams(text, counter, counts);
        ExpectSameCounts(counts, CountNGrams(SplitIntoWords(CleanText(text))), text);
    }
}

// A text of more distinct n-grams than a count may hold (random letters, as
// random bytes give) stops the count, whole or in pieces, rather than the
// memory growing with it; one just below it is counted.
TEST(CountTextNGrams, StopsAtTheMostDistinctNGrams)
{
    std::mt19937 random(20);
    std::uniform_int_distribution<int> letter(0x4E00, 0x9FFF);
    const auto wordsOfThreeLetters = [&](size_t count) {
        QString text;
        text.reserve(qsizetype(count) * 4);
        for (size_t i = 0; i < count; ++i) {
            for (int j = 0; j < 3; ++j)
                text += QChar(char16_t(letter(random)));
            text += u' ';
        }
        return text;
    };
    NGramCounter counter;
    NGramCounts counts;
    // Below 1,000,000 distinct n-grams however the letters fall.
    EXPECT_NO_THROW(CountTextNGrams(wordsOfThreeLetters(100000), counter, counts));
    const QString many = wordsOfThreeLetters(NGramCounter::MostDistinct / 2);
    try {
        CountTextNGrams(many, counter, counts);
        ADD_FAILURE() << "counted " << counts.ngrams.size() << " distinct n-grams";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), ProfileProblem::TooManyNGrams);
    }
    PieceNGramCounting pieces(counter, many.size());
    EXPECT_THROW(pieces.add(many), ProfileError);
}

// Within a stretch of the most distinct n-grams, where room can no longer be
// made beforehand and each insert is checked, a text is still counted, whole
// and in pieces, as its words are.
TEST(CountTextNGrams, CountsUpToTheMostDistinctNGrams)
{
    // Every two-letter word of 835 letters (3 × 835² + 3 × 835 distinct
    // n-grams), then 600 words of one new letter each (4 more each):
    // 2,096,580, less than one stretch's worth below the bound.
    QStringList words;
    for (char16_t first = 0; first < 835; ++first) {
        for (char16_t second = 0; second < 835; ++second)
            words.append(QString(QChar(char16_t(0x4E00 + first))) + QChar(char16_t(0x4E00 + second)));
    }
    for (char16_t letter = 0; letter < 600; ++letter)
        words.append(QString(QChar(char16_t(0x5200 + letter))));
    const QString text = words.join(u' ');
    const NGramCounts expected = CountNGrams(words);
    ASSERT_EQ(expected.ngrams.size(), 2'096'580u);
    ASSERT_EQ(expected.corpusSize, 835 * 835 * 7 + 600 * 4);
    ASSERT_GT(expected.ngrams.size() + 3 * 256 + 2, NGramCounter::MostDistinct);

    NGramCounter counter;
    NGramCounts counts;
    CountTextNGrams(text, counter, counts, TextForm::AsGiven);
    ExpectSameCounts(counts, expected, text);
    PieceNGramCounting pieces(counter, 16, TextForm::AsGiven);
    for (qsizetype start = 0; start < text.size(); start += 1000)
        pieces.add(QStringView(text).sliced(start, std::min<qsizetype>(1000, text.size() - start)));
    pieces.finish(counts);
    ExpectSameCounts(counts, expected, text);
}

// A text read in pieces, cut anywhere but inside a surrogate pair (in a word,
// between a CR and its LF), counts as the whole text does.
TEST(PieceNGramCounting, SameAsCountingTheWholeText)
{
    std::mt19937 random(11);
    NGramCounter counter;
    NGramCounts counts;
    for (const TextForm form : {TextForm::AsGiven, TextForm::Cleaned}) {
        for (const QString &text : CountingTexts()) {
            PieceNGramCounting counting(counter, 16, form);
            for (qsizetype start = 0; start < text.size();) {
                qsizetype end = std::min<qsizetype>(text.size(), start + 1 + qsizetype(random() % 9));
                if (end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
                    ++end;
                counting.add(QStringView(text).sliced(start, end - start));
                start = end;
            }
            counting.finish(counts);
            ExpectSameCounts(counts,
                             CountNGrams(SplitIntoWords(form == TextForm::Cleaned ? CleanText(text) : text)), text);
        }
    }
}

// Parts cut after a character that ends a word, each counted on its own and
// added in order, count as the whole text does (the tool cleans the whole
// text before it cuts it).
TEST(PartNGramCounts, SameAsCountingTheWholeText)
{
    std::mt19937 random(13);
    NGramCounter whole;
    NGramCounter part;
    NGramCounts partCounts;
    NGramCounts counts;
    for (const QString &text : CountingTexts()) {
        PartNGramCounts parts(whole);
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (IsSeparator(text[i].unicode()) && random() % 4 == 0) {
                CountTextNGrams(QStringView(text).sliced(start, i + 1 - start), part, partCounts, TextForm::AsGiven);
                parts.add(partCounts);
                start = i + 1;
            }
        }
        CountTextNGrams(QStringView(text).sliced(start), part, partCounts, TextForm::AsGiven);
        parts.add(partCounts);
        parts.finish(counts);
        ExpectSameCounts(counts, CountNGrams(SplitIntoWords(text)), text);
    }
}

}  // namespace
}  // namespace quendra
