/*
 * Checks the likelihood ranking against a slow model that follows the definition literally, and
 * the confidences against the properties of a posterior. The literal model works out each
 * probability from the stored entries of one profile, level by level, while the identifier ranks
 * by gains prepared beforehand; both must give the same score within the rounding of those gains.
 * Other tests pin down the order of ties, the agreement of the ways to hand in a text, and that
 * the prepared gains follow training and a change of method.
 */
#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/likelihoodscorer_p.h"

#include "addlanguage.h"
#include "casename.h"
#include "rankingcodes.h"
#include "shared/literalranking.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace quendra {
namespace {

// The score as its definition reads, by brute force over the stored
// entries: every letter of "_" + word + "_" after the first mark predicted by
// the interpolated model, −log p summed and divided by the predictions.
class LiteralModel {
public:
    // Without a stored profile there are no entries, and each level passes on the one below, down
    // to the even chance of 1 / UnseenLetters.
    explicit LiteralModel(const std::optional<FrequencyProfile> &stored)
    {
        if (stored)
            m_entries = stored->entries;
    }

    // The word "ab" becomes "_ab_" and gives three predictions: "a" after the mark, "b" after
    // "_a", and the closing mark after "ab". The mean over the predictions makes texts of
    // different length comparable; a text without words scores 0.
    double score(const QString &text) const
    {
        const QStringList words = SplitIntoWords(text);
        long double sum = 0.0;
        int predictions = 0;
        for (const QString &word : words) {
            const QString padded = u'_' + word + u'_';
            for (qsizetype k = 1; k < padded.size(); ++k) {
                const QString c = padded.sliced(k, 1);
                const QString b = padded.sliced(k - 1, 1);
                // The first letter has only the mark before it. A context of two letters would
                // start at k - 2 = -1, so it takes start() instead.
                const double p = k == 1 ? start(c) : top(padded.sliced(k - 2, 1), b, c);
                sum -= std::log(p);
                ++predictions;
            }
        }
        return predictions == 0 ? 0.0 : double(sum / predictions);
    }

private:
    // One level: the count less its discount over the context's total, and
    // what the discounts of all the context's followers took times the level below.
    static double Level(qint64 count, const std::vector<qint64> &followers, const std::array<double, 3> &discounts,
                        double lower)
    {
        // Counts of 1, 2, and 3 or more pick the first, second and third discount: a count of 7 is
        // cut to 3 and takes index 2. A count of 0 has nothing to give up.
        const auto discount = [&](qint64 c) { return c == 0 ? 0.0 : discounts[size_t(std::min<qint64>(c, 3) - 1)]; };
        // With followers counted 3 and 1 the total is 4 and the discounts taken are D3 + D1. The
        // follower seen 3 times gets (3 - D3) / 4 plus (D3 + D1) / 4 of the level below, and one
        // never seen gets that second part alone.
        double total = 0.0, taken = 0.0;
        for (const qint64 c : followers) {
            total += double(c);
            taken += discount(c);
        }
        // A context that never occurred says nothing, so the level below takes all the weight; it
        // also keeps the division from a zero total.
        if (total == 0.0)
            return lower;
        return std::max(double(count) - discount(count), 0.0) / total + taken / total * lower;
    }
    // A sequence that is not stored counts as 0, which leaves it only the share from the level
    // below.
    qint64 count(const QString &sequence) const
    {
        for (const Frequency &entry : m_entries) {
            if (entry.sequence == sequence)
                return entry.value;
        }
        return 0;
    }
    // The counts of the entries one letter longer than context that start with it.
    std::vector<qint64> followers(const QString &context) const
    {
        std::vector<qint64> counts;
        for (const Frequency &entry : m_entries) {
            if (entry.sequence.size() == context.size() + 1 && entry.sequence.startsWith(context))
                counts.push_back(entry.value);
        }
        return counts;
    }
    // How many entries one letter longer end in sequence.
    qint64 preceded(const QString &sequence) const
    {
        // Counts different entries, not their values: with "ab" and "cb" stored, "b" gives 2
        // however often either occurred.
        qint64 kinds = 0;
        for (const Frequency &entry : m_entries) {
            if (entry.sequence.size() == sequence.size() + 1 && entry.sequence.endsWith(sequence))
                ++kinds;
        }
        return kinds;
    }
    double letter(const QString &c) const
    {
        // The lowest level asks after how many different letters c occurs, not how often. In a
        // profile of "a", "_a" and "a_", both the mark and "a" are preceded in one way, so the
        // followers are {1, 1} and "a" gets (1 - D1) / 2 + D1 / UnseenLetters.
        std::vector<qint64> continuations;
        // The mark is put in by hand, because the end of a word is predicted just like a letter.
        QStringList letters = {QStringLiteral("_")};
        for (const Frequency &entry : m_entries) {
            if (entry.sequence.size() == 1)
                letters.append(entry.sequence);
        }
        for (const QString &each : letters) {
            if (const qint64 before = preceded(each); before > 0)
                continuations.push_back(before);
        }
        return Level(preceded(c), continuations, LikelihoodModel::LetterDiscounts, 1.0 / LikelihoodModel::UnseenLetters);
    }
    // With only the mark as context this is already the highest level for a first letter, so it
    // takes real counts and the top discounts, and falls back straight to letter().
    double start(const QString &c) const
    {
        return Level(count(u'_' + c), followers(QStringLiteral("_")), LikelihoodModel::TopDiscounts, letter(c));
    }
    double middle(const QString &b, const QString &c) const
    {
        // Like letter(), this level counts in how many ways a pair is preceded: "the" and "che"
        // give "he" a count of 2. Only pairs that start with b are its followers.
        std::vector<qint64> continuations;
        for (const Frequency &entry : m_entries) {
            if (entry.sequence.size() == 2 && entry.sequence.startsWith(b)) {
                if (const qint64 before = preceded(entry.sequence); before > 0)
                    continuations.push_back(before);
            }
        }
        return Level(preceded(b + c), continuations, LikelihoodModel::MiddleDiscounts, letter(c));
    }
    // The only level for later letters that uses how often a sequence occurred; it falls back to
    // middle(), which drops a.
    double top(const QString &a, const QString &b, const QString &c) const
    {
        return Level(count(a + b + c), followers(a + b), LikelihoodModel::TopDiscounts, middle(b, c));
    }

    std::vector<Frequency> m_entries;
};

// A new identifier for each call, so nothing prepared for another database or method can leak into
// the result.
Identification RankByLikelihood(const QString &text, const LanguageDatabase &database)
{
    Identifier identifier;
    identifier.refresh(database, English, RankingMethod::Likelihood);
    return identifier.rank(text);
}

struct ScoreCase : NamedCase {
    const char *text;
    // Stored profiles: nullopt for a language never trained.
    std::vector<std::optional<FrequencyProfile>> languages;
};

// The three values add up to the corpus size exactly, 2147483000 + 600 + 47 = 2147483647, so a sum
// in 32 bits has no room left.
FrequencyProfile HugeCounts()
{
    // CorpusSize at the 32-bit limit, a Value just below it.
    return FrequencyProfile{2147483647, {{"a", 2147483000}, {"_a", 600}, {"a_", 47}}};
}

// Enough languages that the index keeps n-grams of one language, of a few
// (postings) and of many (rows): each of them in the sums.
std::vector<std::optional<FrequencyProfile>> EighteenLanguages()
{
    // Many of the texts share pieces such as "kat" or "cat", while others are on their own. One is
    // Cyrillic and one Greek, which gives the choice by script something to leave out of a Latin
    // text.
    std::vector<std::optional<FrequencyProfile>> languages;
    for (const char *text : {"the cat sat on the mat", "a cat and a hat", "kočka leze dírou", "le chat est là",
                             "die katze", "el gato come", "o gato", "de kat zit", "katten sover", "kissa nukkuu",
                             "macska", "pisica", "mačka spí", "kot śpi", "кошка спит", "γάτα", "kedi", "cat"})
        languages.push_back(ProfileOfText(QString::fromUtf8(text)));
    return languages;
}

class LikelihoodScore : public testing::TestWithParam<ScoreCase> {};

TEST_P(LikelihoodScore, MatchesTheDefinitionFiniteAndNotBelowZero)
{
    const ScoreCase &c = GetParam();
    LanguageDatabase database;
    for (size_t i = 0; i < c.languages.size(); ++i)
        AddLanguage(database, QStringLiteral("l%1").arg(i), c.languages[i]);
    // Kept to show at the end that ranking changes nothing in the database.
    const QByteArray before = database.toXml();
    const QString text = QString::fromUtf8(c.text);

    const Identification ranking = RankByLikelihood(QString::fromUtf8(c.text), database);
    // The trained languages written in the text's script.
    const QChar::Script script = MainScriptLiterally(SplitIntoWords(text));
    // A language counts only if it was trained and shares the script. A text without letters has
    // no real script, so no language is expected for it.
    const size_t ranked = size_t(std::count_if(c.languages.begin(), c.languages.end(), [script](const auto &profile) {
        return profile && IsRealScript(script) && WrittenIn(*profile, script);
    }));
    ASSERT_EQ(ranking.positions.size(), ranked);
    for (size_t place = 0; place < ranking.positions.size(); ++place) {
        // The languages were added in the order of the case, so a position in the database is also
        // an index into c.languages.
        const size_t position = size_t(ranking.positions[place]);
        // The tolerance below follows from the rounding: three gains, each off by up to 2^−17,
        // make about 3 × 7.6e-6 = 2.3e-5, which fits into 3e-5.
        const double score = ranking.scores[place];
        EXPECT_TRUE(std::isfinite(score)) << place;
        EXPECT_GE(score, 0.0) << place;
        // A gain is kept to 2^−17; a prediction takes about three.
        EXPECT_NEAR(score, LiteralModel(c.languages[position]).score(text), 3e-5) << "language " << position;
        // A lower score is the better one, so the scores must not fall from place to place.
        if (place > 0) {
            EXPECT_LE(ranking.scores[place - 1], score);
        }
    }
    EXPECT_EQ(database.toXml(), before);
}

// The cases cover the fallbacks (letters a profile never saw, a language with a single letter),
// the languages to be left out, a text without words, counts at the 32-bit limit, and an index
// with many languages.
INSTANTIATE_TEST_SUITE_P(
    Cases, LikelihoodScore,
    testing::Values(
        ScoreCase{"TextOfTheLanguage", "kočka leze dírou", {ProfileOfText("kočka leze dírou do díry"), ProfileOfText("the cat")}},
        ScoreCase{"UnseenNGrams", "xyz qqq", {ProfileOfText("abc abd"), ProfileOfText("xy")}},
        ScoreCase{"NeverTrained", "abc", {std::nullopt, ProfileOfText("abc")}},
        ScoreCase{"EmptyText", "12, 34!", {ProfileOfText("abc"), std::nullopt}},
        ScoreCase{"TinyLanguage", "a long sentence of words", {ProfileOfText("a"), ProfileOfText("a long day of sun")}},
        ScoreCase{"CountsNearTheLimit", "a aa", {HugeCounts(), ProfileOfText("b")}},
        ScoreCase{"ManyLanguages", "the cat leze on a kat", EighteenLanguages()}),
    CaseName());

TEST(LikelihoodRanking, NamesTheLanguageOfItsOwnTextAndRanksEveryTrainedLanguage)
{
    LanguageDatabase database;
    AddLanguage(database, "eng", ProfileOfText("the house is on the hill and the river runs past it"));
    AddLanguage(database, "czc", ProfileOfText("dům stojí na kopci a kolem něj teče řeka"));
    // Never trained, so it is missing from the ranking, but it still holds position 2; that is why
    // the second "eng" is at 3.
    AddLanguage(database, "new", std::nullopt);
    AddLanguage(database, "eng", ProfileOfText("the house is on the hill and the river runs past it"));
    const Identification ranking = RankByLikelihood("the river and the hill", database);
    // The two copies tie, in document order; a code appears as often as it stands.
    EXPECT_EQ(CodesOf(ranking), QStringList({"eng", "eng", "czc"}));
    EXPECT_EQ(ranking.positions, std::vector<int>({0, 3, 1}));
    EXPECT_EQ(ranking.textSize, ProfileOfText("the river and the hill").corpusSize);
    EXPECT_EQ(RankByLikelihood("dům a řeka", database).codes.front(), QStringLiteral("czc"));
}

// Equal scores come in the order the distance ranking gives equal distances:
// the codes as the sorter orders them, whatever the document order.
TEST(LikelihoodRanking, TiesInTheOrderOfTheCodes)
{
    LanguageDatabase database;
    // All four share one profile and tie on any text. "Eng" is expected between "dut" and "ger",
    // so its capital must not move it to the front.
    for (const char *code : {"ger", "Eng", "itn", "dut"})
        AddLanguage(database, code, ProfileOfText("same text"));
    // A word of the profile, a single letter, and a text with letters the profile lacks: the ties
    // must hold at each level of the model.
    for (const char *text : {"same", "s", "xyz"})
        EXPECT_EQ(CodesOf(RankByLikelihood(text, database)), QStringList({"dut", "Eng", "ger", "itn"})) << text;
}

TEST(LikelihoodRanking, SameRankingThroughEveryEntry)
{
    LanguageDatabase database;
    AddLanguage(database, "eng", ProfileOfText("the house is on the hill"));
    AddLanguage(database, "dut", ProfileOfText("het huis staat op de heuvel"));
    AddLanguage(database, "ger", ProfileOfText("das Haus steht auf dem Hügel"));
    const QString text = QStringLiteral("the house on the heuvel");

    const Identification alone = RankByLikelihood(text, database);
    Identifier identifier;
    identifier.refresh(database, English, RankingMethod::Likelihood);
    // The same buffers serve the ranking of the whole text and then the counting in pieces, so
    // leftovers of the first would show in the second.
    Identifier::Buffers buffers;
    Identification kept;
    identifier.rank(text, buffers, kept);
    Identification counted;
    // The cut after 7 characters falls inside "house", between "the hou" and "se on the heuvel",
    // so the n-grams across the cut must be counted too. finish() puts the counts into
    // buffers.text, and has to run before rankCounted() ranks from them.
    PieceNGramCounting counting(buffers.counter, text.size());
    counting.add(QStringView(text).first(7));
    counting.add(QStringView(text).sliced(7));
    counting.finish(buffers.text);
    identifier.rankCounted(buffers, counted);
    EXPECT_EQ(alone.confidences.size(), alone.codes.size());
    for (const Identification *other : {&kept, &counted}) {
        EXPECT_EQ(other->codes, alone.codes);
        EXPECT_EQ(other->scores, alone.scores);
        EXPECT_EQ(other->confidences, alone.confidences);
    }
}

// The gains are derived again when training changes the index, and when the
// method changes back and forth.
TEST(LikelihoodRanking, IdentifierFollowsTrainingAndTheMethod)
{
    LanguageDatabase database;
    AddLanguage(database, "eng", ProfileOfText("the house is on the hill"));
    const int czech = AddLanguage(database, "czc", std::nullopt);
    Identifier identifier;
    const QString text = QStringLiteral("dům na kopci");
    // The first round trains nothing and leaves Czech unranked, the second gives it one word, the
    // third the words of the text itself.
    for (const char *training : {"", "kočka", "dům stojí na kopci"}) {
        if (*training)
            database.mergeIntoStoredProfile(czech, ProfileOfText(QString::fromUtf8(training)));
        // Switching to distances and back in each round means that the likelihood gains must be
        // made again for the index as trained by now; gains left from the round before would
        // differ from the fresh ranking.
        identifier.refresh(database, English, RankingMethod::Distance);
        identifier.rank(text);
        identifier.refresh(database, English, RankingMethod::Likelihood);
        const Identification kept = identifier.rank(text);
        const Identification fresh = RankByLikelihood(text, database);
        EXPECT_EQ(kept.codes, fresh.codes) << training;
        EXPECT_EQ(kept.scores, fresh.scores) << training;
    }
    // After the last round Czech has seen every word of the text, so it has to come first.
    EXPECT_EQ(identifier.rank(text).codes.front(), "czc");
}

TEST(LikelihoodRanking, DistanceRankingHasNoConfidences)
{
    LanguageDatabase database;
    AddLanguage(database, "eng", ProfileOfText("the house"));
    Identifier identifier;
    identifier.refresh(database, English, RankingMethod::Distance);
    // Empty rather than filled with zeros, so that a reader can tell that the method gives no
    // confidences.
    EXPECT_TRUE(identifier.rank(u"house").confidences.empty());
}

// The scores are means per prediction, the best first; times the predictions they become the log
// likelihoods of the whole text again.
struct ConfidenceCase : NamedCase {
    std::vector<double> scores;
    qint64 predictions;
};

class LikelihoodConfidence : public testing::TestWithParam<ConfidenceCase> {};

TEST_P(LikelihoodConfidence, APosteriorFromZeroToOneSummingToOne)
{
    const ConfidenceCase &c = GetParam();
    std::vector<double> confidences;
    LikelihoodConfidences(c.scores, c.predictions, confidences);
    ASSERT_EQ(confidences.size(), c.scores.size());
    // Without languages there is nothing to sum, and the total would be 0 instead of 1.
    if (c.scores.empty())
        return;
    EXPECT_NEAR(std::accumulate(confidences.begin(), confidences.end(), 0.0), 1.0, 1e-12);
    for (size_t i = 0; i < c.scores.size(); ++i) {
        EXPECT_TRUE(confidences[i] >= 0.0 && confidences[i] <= 1.0) << i;
        // Compares all pairs. A worse score may have an equal confidence, since far behind the
        // best both can underflow to 0, but equal scores must get exactly equal confidences.
        for (size_t j = 0; j < c.scores.size(); ++j) {
            if (c.scores[i] < c.scores[j]) {
                EXPECT_GE(confidences[i], confidences[j]) << i << " " << j;
            }
            if (c.scores[i] == c.scores[j]) {
                EXPECT_EQ(confidences[i], confidences[j]) << i << " " << j;
            }
        }
    }
    // The odds of two languages follow their likelihoods, softened by the temperature.
    if (c.scores.size() >= 2 && confidences[1] > 0.0) {
        EXPECT_NEAR(std::log(confidences[0] / confidences[1]),
                    (c.scores[1] - c.scores[0]) * double(c.predictions) / LikelihoodModel::Temperature, 1e-9);
    }
}

// Equal scores share evenly, 0.25 each for four languages, and without predictions two languages
// get 0.5 each. The long text multiplies its gaps by two thousand million, which tests that
// extreme exponents still give finite confidences that add up to one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LikelihoodConfidence,
    testing::Values(ConfidenceCase{"Close", {5.0, 5.01, 7.0}, 40}, ConfidenceCase{"AllEqual", {3.0, 3.0, 3.0, 3.0}, 10},
                    ConfidenceCase{"NoPredictions", {0.0, 0.0}, 0}, ConfidenceCase{"OneLanguage", {4.2}, 12},
                    ConfidenceCase{"FarApartOnALongText", {5.0, 9.0, 12.0}, 2000000000},
                    ConfidenceCase{"NoLanguages", {}, 5}),
    CaseName());

}  // namespace
}  // namespace quendra
