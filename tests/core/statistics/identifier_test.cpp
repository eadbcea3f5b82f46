/*
 * Holds the identifier, which keeps data of the languages between calls, to the plain definition
 * given by RankLiterally and ProfileDistance over the stored profiles. A database is filled by
 * AddLanguage or from XML, the identifier is refreshed from it, and rank fills an Identification
 * with parallel lists of codes and scores and the range of its alternatives. Several tests keep
 * one identifier while the database is trained, extended, reloaded or exchanged, since outdated
 * data shows only then. Random texts come from LanguageModel with constant seeds.
 */
#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/distancescorer_p.h"
#include "core/statistics/identifier.h"
#include "core/statistics/profile.h"
#include "core/statistics/segments.h"
#include "core/statistics/sorter.h"
#include "core/statistics/words.h"

#include "addlanguage.h"
#include "casename.h"
#include "rankingcodes.h"
#include "shared/literalranking.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"
#include "sorterentries.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <tuple>

namespace quendra {
namespace {

// Eight n-grams of one occurrence each: at distance √0.375 from the text "a",
// whose four n-grams share nothing with them.
FrequencyProfile EightNGrams()
{
    // The corpus size has to match the eight single occurrences below. The text "a" then
    // contributes four squares of 1/4 and this profile eight squares of 1/8: 0.25 + 0.125 = 0.375.
    FrequencyProfile profile{8, {}};
    for (const char *sequence : {"b", "c", "d", "e", "f", "g", "h", "i"})
        profile.entries.push_back(Frequency{QString::fromLatin1(sequence), 1});
    return profile;
}

TEST(Identifier, WorkedExample)
{
    LanguageDatabase database;
    AddLanguage(database, "eng", EightNGrams());
    AddLanguage(database, "itn", std::nullopt);
    AddLanguage(database, "ger", std::nullopt);

    // The languages not trained yet would be closer (0.5), but they are
    // never ranked.
    for (const QLocale &locale : {English, Czech}) {
        Sorter sorter(locale);
        // An entry from earlier use: if RankLiterally did not empty the sorter first, it would
        // turn up in EntriesOf below.
        sorter.add(QStringLiteral("left over"));
        const Ranked literal = RankLiterally(QStringLiteral("a"), database, sorter);
        const QString point = locale.decimalPoint();
        // The entry holds the distance with six integer digits and six decimals, so that entries
        // of equal width compare as text in the order of their numbers. The ranking itself keeps
        // fifteen digits, as checked further down.
        EXPECT_EQ(EntriesOf(sorter), QStringList({"000000" + point + "612372 eng"}));
        for (const Ranked &ranking : {literal, RankAfresh(QStringLiteral("a"), database, locale)}) {
            EXPECT_EQ(ranking.codes, QStringList({"eng"}));
            EXPECT_EQ(ranking.positions, std::vector<int>({0}));
            EXPECT_EQ(ranking.distances, std::vector<double>({0.612372435695794}));
        }
    }
}

// Without a profile the language is appended but never trained, which is not the same as having an
// empty profile.
struct StoredLanguage {
    QString code;
    std::optional<FrequencyProfile> profile;
};

// The number of codes is also the number of entries the sorter must hold after the literal
// ranking, so languages that are not ranked must leave no entry behind.
struct RankingCase : NamedCase {
    std::vector<StoredLanguage> languages;
    QString text;
    QStringList codes;  // closest first
};

const FrequencyProfile One{1, {{"x", 1}}};
const FrequencyProfile Two{2, {{"x", 1}, {"y", 1}}};

// AddLanguage passes on nothing but a code and a profile, so the letters of these sequences alone
// make a language Cyrillic.
const FrequencyProfile Cyrillic{2, {{"ж", 1}, {"_ж", 1}}};

// In the rows with ties each language stores One, so all are equally far from "x": 0.75² for x
// itself and 0.25² for each of the three other n-grams make √0.75, and only the code can decide.
// In "x жж" two Cyrillic letters outweigh one Latin letter.
const RankingCase RankingCases[] = {
    {"no languages", {}, QStringLiteral("text"), {}},
    {"one language", {{"eng", Two}}, QStringLiteral("text"), {"eng"}},
    {"a text without letters ranks none", {{"one", One}, {"two", Two}}, QStringLiteral(" 12, 34! "), {}},
    {"emoji are no letters of a script", {{"one", One}, {"two", Two}}, QStringLiteral("\U0001F600 \u2764"), {}},
    {"never trained is never ranked", {{"one", One}, {"new", std::nullopt}}, QStringLiteral("x"), {"one"}},
    {"another script is never ranked", {{"lat", One}, {"cyr", Cyrillic}}, QStringLiteral("x"), {"lat"}},
    {"the script of most letters", {{"lat", One}, {"cyr", Cyrillic}}, QStringLiteral("x жж"), {"cyr"}},
    {"a script no language uses ranks none", {{"lat", One}, {"cyr", Cyrillic}}, QStringLiteral("\u6C49\u5B57"), {}},
    {"ties in code order ignoring case", {{"B", One}, {"a", One}, {"C", One}}, QStringLiteral("x"), {"a", "B", "C"}},
    {"code with a space", {{"x y", Two}}, QStringLiteral("x"), {"x y"}},
    {"the same code twice", {{"abc", One}, {"abc", One}}, QStringLiteral("x"), {"abc", "abc"}},
};

class Ranking : public testing::TestWithParam<RankingCase> {};

// The identifier and the literal way alike.
TEST_P(Ranking, OrdersTheCodesClosestFirst)
{
    const RankingCase &c = GetParam();
    LanguageDatabase database;
    for (const StoredLanguage &language : c.languages)
        AddLanguage(database, language.code, language.profile);
    Sorter sorter(English);
    const Ranked literal = RankLiterally(c.text, database, sorter);
    EXPECT_EQ(sorter.count(), qsizetype(c.codes.size()));
    for (const bool literally : {true, false}) {
        SCOPED_TRACE(literally ? "literally" : "by the identifier");
        const Ranked ranking = literally ? literal : RankAfresh(c.text, database, English);
        // The rows give no positions, so these are checked by looking up their codes in the
        // database; codes and positions must run in parallel.
        EXPECT_EQ(ranking.codes, c.codes);
        for (size_t i = 0; i < ranking.positions.size(); ++i)
            EXPECT_EQ(database.code(ranking.positions[i]), ranking.codes[qsizetype(i)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Identifier, Ranking, testing::ValuesIn(RankingCases), CaseName());

// A language whose stored profile cannot be used is left out: every method
// answers as over the database without it, and the identifier names it.
TEST(Identifier, LeavesOutALanguageWhoseProfileCannotBeUsed)
{
    // Writes a language element as raw XML, so that the frequencies reach the document just as
    // they are given, repeated sequences included.
    const auto language = [](const char *code, const QByteArray &frequencies) {
        return QByteArray("<Language Code=\"") + code + "\"><Description><NativeName>n</NativeName>"
               "<ForeignName Language=\"czc\">c</ForeignName><ForeignName Language=\"eng\">e</ForeignName>"
               "<ForeignName Language=\"esp\">o</ForeignName></Description><Statistics>" + frequencies
               + "</Statistics></Language>";
    };
    // CorpusSize 2 agrees with the two counts of 1, which leaves the repeated b as the only
    // problem.
    const QByteArray broken = language("bbb", "<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"b\" Value=\"1\"/>"
                                              "<Frequency Sequence=\"b\" Value=\"1\"/></Frequencies>");
    QByteArray others[3];
    const char *codes[] = {"aaa", "ccc", "ddd"};
    const char *texts[] = {"alpha alas banana", "cocoa cacao circus", "dodo dada deed"};
    // Each usable language is trained in a database of its own and its element is cut out of the
    // written XML, so both documents below contain the same bytes for it. The space in "<Language
    // " matters: without it the search would stop at the enclosing Languages element.
    for (int i = 0; i < 3; ++i) {
        LanguageDatabase one;
        one.appendLanguage({codes[i], "n", {"c", "e", "o"}});
        one.mergeIntoStoredProfile(0, ProfileOfText(texts[i]));
        const QByteArray xml = one.toXml();
        others[i] = xml.mid(xml.indexOf("<Language "), xml.indexOf("</Languages>") - xml.indexOf("<Language "));
    }
    // The broken language sits between usable ones, at position 1, so ccc and ddd stand one
    // position later here than in the other database. Rankings are therefore compared by code and
    // not by position. Loading must succeed: the duplicate is reported by the identifier, not by
    // loadXml.
    LanguageDatabase withBroken;
    ASSERT_EQ(withBroken.loadXml("<Languages>" + others[0] + broken + others[1] + others[2] + "</Languages>").outcome,
              LoadReport::Outcome::Loaded);
    LanguageDatabase without;
    ASSERT_EQ(without.loadXml("<Languages>" + others[0] + others[1] + others[2] + "</Languages>").outcome,
              LoadReport::Outcome::Loaded);

    for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
        SCOPED_TRACE(method == RankingMethod::Distance ? "distance" : "likelihood");
        Identifier identifier;
        identifier.refresh(withBroken, English, method);
        // The list is complete after refresh, before any text has been ranked.
        const std::vector<ProfileError> unusable = identifier.unusableLanguages();
        ASSERT_EQ(unusable.size(), 1u);
        EXPECT_EQ(unusable[0].languagePosition(), 1);
        EXPECT_EQ(unusable[0].problem(), ProfileProblem::DuplicateSequence);
        Identifier reference;
        reference.refresh(without, English, method);
        // -1 asks for every alternative, 0 for none and 1 for a single one, so both full and
        // shortened rankings are compared. The empty text adds the case without letters.
        for (const int alternatives : {-1, 0, 1}) {
            for (const QString &text : {QStringLiteral("banana"), QStringLiteral("b"), QStringLiteral("dodo cocoa"), QString()}) {
                SCOPED_TRACE(text.toStdString() + ", alternatives " + std::to_string(alternatives));
                Identifier::Buffers buffers;
                buffers.rules.alternatives = alternatives;
                Identification got;
                identifier.rank(text, buffers, got);
                Identifier::Buffers referenceBuffers;
                referenceBuffers.rules.alternatives = alternatives;
                Identification expected;
                reference.rank(text, referenceBuffers, expected);
                EXPECT_EQ(got.codes, expected.codes);
                EXPECT_EQ(got.scores, expected.scores);
                // The sizes must agree before the loop reads both lists by the same index.
                // Confidences may differ by 1e-12, while codes and scores have to be equal.
                ASSERT_EQ(got.confidences.size(), expected.confidences.size());
                for (size_t i = 0; i < got.confidences.size(); ++i)
                    EXPECT_NEAR(got.confidences[i], expected.confidences[i], 1e-12);
                EXPECT_EQ(got.noAnswer, expected.noAnswer);
                EXPECT_EQ(got.endAlternative - got.firstAlternative,
                          expected.endAlternative - expected.firstAlternative);
            }
        }
        // Includes words made of the broken language's only letter, so a segment given to bbb
        // would show up here.
        const QString mixed = QStringLiteral("banana alas alpha. dodo dada deed bbb b. cocoa circus cacao");
        // Reduces each segment to start, end and code: tuples compare with ==, and nothing in them
        // depends on the position of a language.
        const auto spans = [&mixed](const Identifier &by) {
            std::vector<std::tuple<qsizetype, qsizetype, QString>> found;
            for (const Segment &segment : by.segment(mixed))
                found.emplace_back(segment.start, segment.end, segment.code);
            return found;
        };
        EXPECT_EQ(spans(identifier), spans(reference));
    }
}

// Languages of their own letters and letter frequencies, for texts that look
// alike within a language and differ between languages.
class LanguageModel {
public:
    // The seed settles the order of the letters and thereby their frequencies. Weights fall with
    // rank, 1, 1/2, 1/3 and so on, so the first letter is drawn twice as often as the second; two
    // models with the same letters still differ in which ones are frequent.
    LanguageModel(unsigned seed, const std::vector<char32_t> &letters) : m_random(seed)
    {
        std::vector<char32_t> own = letters;
        std::shuffle(own.begin(), own.end(), m_random);
        own.resize(12 + seed % 10);
        for (size_t rank = 0; rank < own.size(); ++rank) {
            m_letters.push_back(own[rank]);
            m_weights.push_back(1.0 / double(rank + 1));
        }
    }

    // Adds whole words of 1 to 9 letters until the text has at least the given number of
    // characters, separators included. Even text(1) gives a full word, and the result can run up
    // to 10 characters over. Letters outside the Basic Multilingual Plane take two QChars, so the
    // QString may be longer still.
    QString text(int letters)
    {
        std::discrete_distribution<size_t> letter(m_weights.begin(), m_weights.end());
        std::uniform_int_distribution<int> wordLength(1, 9);
        std::u32string text;
        while (int(text.size()) < letters) {
            for (int i = wordLength(m_random); i > 0; --i)
                text += m_letters[letter(m_random)];
            text += m_random() % 7 == 0 ? U", " : U" ";
        }
        return QString::fromUcs4(text.data(), qsizetype(text.size()));
    }

private:
    // Moves on with every call of text(), so the texts of one model differ and depend on the order
    // of the calls; inserting a call changes all later texts of that model.
    std::mt19937 m_random;
    std::vector<char32_t> m_letters;
    // Parallel to m_letters: the index drawn by the weights picks the letter.
    std::vector<double> m_weights;
};

// The identifier against ProfileDistance itself: every distance within
// 1e-12, the same order, also after training changes a profile.
TEST(Identifier, DistancesMatchProfileDistance)
{
    std::vector<char32_t> letters;
    for (char32_t c = U'a'; c <= U'z'; ++c)
        letters.push_back(c);
    // Letters with diacritics and one character that takes a surrogate pair in a QString, so
    // n-grams are also built from characters of two code units.
    for (char32_t c : {U'\u010D', U'\u0161', U'\u0159', U'\u0109', U'\u016D', U'\u00E9', char32_t(0x1F600)})
        letters.push_back(c);

    LanguageDatabase database;
    std::vector<LanguageModel> models;
    std::vector<QString> trainingTexts;
    for (unsigned i = 0; i < 10; ++i) {
        models.emplace_back(i + 1, letters);
        // Training lengths grow from 200 to 6500 characters, which gives small and large profiles.
        // The texts are kept because they are ranked themselves later on.
        trainingTexts.push_back(models.back().text(200 + int(i) * 700));
        AddLanguage(database, QStringLiteral("l%1").arg(i),
                    BuildFrequencyProfile(SplitIntoWords(trainingTexts.back())));
    }
    AddLanguage(database, QStringLiteral("new"), std::nullopt);
    // Sequences no text n-gram can equal: too long, or not lower case.
    AddLanguage(database, QStringLiteral("odd"), FrequencyProfile{6, {{"abcd", 3}, {"A", 2}, {"a", 1}}});
    AddLanguage(database, QStringLiteral("one"), FrequencyProfile{3, {{"e", 3}}});

    // Edge cases come first: no text at all, single letters, and the four-letter sequence that the
    // language "odd" stores but no text n-gram can equal.
    std::vector<QString> texts = {QString(), QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("abcd")};
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round)
        texts.push_back(models[size_t(round) % models.size()].text(1 + int(random() % 3000)));
    texts.insert(texts.end(), trainingTexts.begin(), trainingTexts.end());

    Identifier identifier;
    Sorter sorter(Czech);
    double largestDifference = 0.0;
    for (size_t t = 0; t < texts.size(); ++t) {
        // With 54 texts this holds for t = 8, 17, 26, 35, 44 and 53 and trains the languages at
        // positions 0 to 5, one each time. It must come before the two rankings, so that both see
        // the same profiles.
        if (t % 9 == 8) {
            // Training between rankings must reach the identifier.
            const int position = int(t / 9) % 10;
            database.mergeIntoStoredProfile(position, BuildFrequencyProfile(SplitIntoWords(texts[t])));
        }
        const Ranked literal = RankLiterally(texts[t], database, sorter);
        const Ranked fast = RankWith(identifier, texts[t], database, Czech);
        // Equal positions also mean equally many, so the loop below compares every ranked
        // language.
        ASSERT_EQ(fast.positions, literal.positions) << "text " << t;
        ASSERT_EQ(fast.codes, literal.codes) << "text " << t;

        // Built from the cleaned text, and once per text, since only the stored profile changes
        // from language to language.
        const FrequencyProfile textProfile = BuildFrequencyProfile(SplitIntoWords(CleanText(texts[t])));
        for (size_t i = 0; i < fast.positions.size(); ++i) {
            const std::optional<FrequencyProfile> stored = database.storedProfile(fast.positions[i]);
            // A language without a stored profile would be passed as a null pointer, which
            // ProfileDistance takes as no frequencies.
            const double exact = ProfileDistance(&textProfile, stored ? &*stored : nullptr);
            const double difference = std::abs(fast.distances[i] - exact);
            largestDifference = std::max(largestDifference, difference);
            ASSERT_LE(difference, 1e-12) << "text " << t << ", language " << fast.positions[i];
        }
    }
    // Goes into the test report, so a growing difference can be seen while it is still below the
    // bound.
    RecordProperty("LargestDifference", QString::number(largestDifference, 'g', 3).toStdString());
}

// Where the sums cannot be sure of the sixth decimal, the distance is worked
// out from the index's counts as ProfileDistance works it out from the stored
// profile: bit for bit, for every language that holds its whole profile
// there, a count of 0 and the letters outside the Basic Multilingual Plane
// among them; one with a sequence no text can make is not such a language.
TEST(Identifier, ExactDistanceIsProfileDistanceBitForBit)
{
    std::vector<char32_t> letters;
    for (char32_t c = U'a'; c <= U'k'; ++c)
        letters.push_back(c);
    letters.push_back(char32_t(0x1F600));
    LanguageDatabase database;
    std::vector<LanguageModel> models;
    for (unsigned i = 0; i < 6; ++i) {
        models.emplace_back(i + 1, letters);
        AddLanguage(database, QStringLiteral("l%1").arg(i),
                    BuildFrequencyProfile(SplitIntoWords(models.back().text(100 + int(i) * 900))));
    }
    // The counts 4, 0 and 1 add up to the corpus size 5; b is stored although its frequency is
    // zero, and the index must still count this profile as whole or be skipped below.
    AddLanguage(database, QStringLiteral("zero"), FrequencyProfile{5, {{"a", 4}, {"b", 0}, {"_a", 1}}});
    AddLanguage(database, QStringLiteral("new"), std::nullopt);
    AddLanguage(database, QStringLiteral("odd"), FrequencyProfile{6, {{"abcd", 3}, {"a", 3}}});

    StoredIndex index;
    index.update(database, English);
    // Proves that the skip in the loop has a reason: "abcd" is longer than any n-gram of a text,
    // so the index cannot hold all of this profile.
    ASSERT_FALSE(index.holdsWholeProfile(size_t(database.findLanguage(QStringLiteral("odd")))));
    std::mt19937 random(5);
    // Shared by all rounds, so keys left over from an earlier text would falsify the distances of
    // a later one.
    NGramTable<bool> textKeys;
    for (int round = 0; round < 30; ++round) {
        // The first round is a constant text with a and b, the letters of the language "zero", so
        // its count of 0 meets a sequence that does occur in the text.
        const QString text = round == 0 ? QStringLiteral("ab b") : models[size_t(round) % models.size()].text(1 + int(random() % 400));
        const NGramCounts counts = CountNGrams(SplitIntoWords(text));
        const FrequencyProfile textProfile = ProfileOfCounts(counts);
        TextKeysOf(counts, textKeys);
        // Positions in the index are positions in the database, which is why the same number
        // fetches the stored profile.
        for (size_t position = 0; position < index.languageCount(); ++position) {
            if (!index.holdsWholeProfile(position))
                continue;
            const std::optional<FrequencyProfile> stored = database.storedProfile(int(position));
            const double expected = ProfileDistance(&textProfile, stored ? &*stored : nullptr);
            // Compared as bits, so a difference in the last place fails; a tolerance would hide
            // terms that are rounded or added in another way.
            EXPECT_EQ(std::bit_cast<quint64>(ExactDistance(counts, textKeys, index, position)),
                      std::bit_cast<quint64>(expected))
                << "round " << round << ", language " << index.code(position).toStdString();
        }
    }
}

// Ranks over two databases with one identifier; anything kept from the first would bring aaa or
// bbb into the second ranking.
TEST(Identifier, FollowsTheDatabaseItIsGiven)
{
    LanguageDatabase first;
    AddLanguage(first, "aaa", FrequencyProfile{4, {{"a", 3}, {"b", 1}}});
    AddLanguage(first, "bbb", FrequencyProfile{4, {{"b", 2}, {"_b", 2}}});
    LanguageDatabase second;
    AddLanguage(second, "ccc", FrequencyProfile{2, {{"b", 2}}});

    Identifier identifier;
    Sorter sorter(English);
    // The text "b" has four n-grams at 1/4. For bbb four differences of 1/4 give a distance of
    // 0.5; for aaa 0.75² for a and three times 0.25² give √0.75, about 0.866.
    EXPECT_EQ(RankWith(identifier, QStringLiteral("b"), first, English).codes, QStringList({"bbb", "aaa"}));
    const Ranked ranking = RankWith(identifier, QStringLiteral("b"), second, English);
    EXPECT_EQ(ranking.codes, QStringList({"ccc"}));
    EXPECT_EQ(ranking.distances, RankLiterally(QStringLiteral("b"), second, sorter).distances);
}

// The identifier keeps codes and postings per language: a language added
// after a ranking joins the next one, and a new document in the same
// database brings its own codes and profiles.
TEST(Identifier, FollowsNewLanguagesAndNewDocuments)
{
    LanguageDatabase database;
    AddLanguage(database, "aaa", FrequencyProfile{4, {{"a", 3}, {"b", 1}}});
    Identifier identifier;
    Sorter sorter(English);
    // This first ranking is needed: it fills the identifier with one language, so that the
    // following ones have something outdated to get wrong.
    EXPECT_EQ(RankWith(identifier, QStringLiteral("b"), database, English).codes, QStringList({"aaa"}));

    AddLanguage(database, "bbb", FrequencyProfile{4, {{"b", 2}, {"_b", 2}}});
    // Added together with bbb but never trained, so it must be missing from the next ranking
    // without shifting the positions of the others.
    AddLanguage(database, "new", std::nullopt);
    const Ranked added = RankWith(identifier, QStringLiteral("b"), database, English);
    const Ranked literal = RankLiterally(QStringLiteral("b"), database, sorter);
    EXPECT_EQ(added.codes, QStringList({"bbb", "aaa"}));
    EXPECT_EQ(added.positions, literal.positions);
    EXPECT_EQ(added.distances, literal.distances);

    LanguageDatabase other;
    AddLanguage(other, "ccc", FrequencyProfile{2, {{"c", 2}}});
    AddLanguage(other, "ddd", FrequencyProfile{2, {{"b", 2}}});
    // Replaces the content of the same database object, so the identifier cannot notice the change
    // by the object's address. Positions 0 and 1 now belong to other codes.
    ASSERT_EQ(database.loadXml(other.toXml()).outcome, LoadReport::Outcome::Loaded);
    const Ranked reloaded = RankWith(identifier, QStringLiteral("b"), database, English);
    // ddd shares b with the text and is √0.75 away; ccc shares nothing, and 1 plus four times
    // 0.0625 makes √1.25, so it comes second although it was added first.
    EXPECT_EQ(reloaded.codes, QStringList({"ddd", "ccc"}));
    EXPECT_EQ(reloaded.distances, RankLiterally(QStringLiteral("b"), database, sorter).distances);
}

// The alternatives are the half-open range from firstAlternative to endAlternative over the ranked
// languages: 1 to 3 means the second and the third, and equal ends mean none.
struct AnswerCase : NamedCase {
    size_t carried;  // languages, closest first, with the confidences 0.7, 0.2, 0.1, ...
    bool confidences;
    qint32 textSize;
    AnswerRules rules;
    NoAnswer noAnswer;
    size_t firstAlternative;
    size_t endAlternative;
};

// A negative number of alternatives asks for all of them; without minConfidence no answer is
// refused for its confidence.
AnswerRules Rules(int alternatives, std::optional<double> minConfidence = std::nullopt)
{
    AnswerRules rules;
    rules.alternatives = alternatives;
    rules.minConfidence = minConfidence;
    return rules;
}

const AnswerCase AnswerCases[] = {
    {"answered with every alternative", 4, false, 10, Rules(-1), NoAnswer::None, 1, 4},
    {"answered with fewer alternatives", 4, false, 10, Rules(2), NoAnswer::None, 1, 3},
    {"more alternatives asked than there are", 2, false, 10, Rules(5), NoAnswer::None, 1, 2},
    {"no alternatives", 4, false, 10, Rules(0), NoAnswer::None, 1, 1},
    {"no language", 0, false, 10, Rules(3), NoAnswer::NoLanguage, 0, 0},
    {"no letters", 4, true, 0, Rules(3), NoAnswer::NoLetters, 0, 0},
    {"at the bound", 4, true, 10, Rules(3, 0.7), NoAnswer::None, 1, 4},
    {"below the bound: the alternatives start with the closest", 4, true, 10, Rules(2, 0.75),
     NoAnswer::BelowMinConfidence, 0, 2},
    {"a bound without confidences", 4, false, 10, Rules(3, 0.99), NoAnswer::None, 1, 4},
};

class Answer : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answer, FollowsTheRules)
{
    const AnswerCase &c = GetParam();
    Identification identification;
    for (size_t i = 0; i < c.carried; ++i) {
        identification.positions.push_back(int(i));
        identification.codes.push_back(QStringLiteral("l%1").arg(i));
        identification.scores.push_back(double(i));
        // When the row has no confidences the list stays empty, and a bound then has nothing to
        // refuse the answer by, even at 0.99.
        if (c.confidences)
            identification.confidences.push_back(i == 0 ? 0.7 : 0.3 / double(1 << i));
    }
    // Must be set before DecideAnswer, which takes a size of 0 as a text without letters even when
    // languages are listed.
    identification.textSize = c.textSize;
    DecideAnswer(identification, c.rules);
    EXPECT_EQ(identification.noAnswer, c.noAnswer);
    EXPECT_EQ(identification.answered(), c.noAnswer == NoAnswer::None);
    EXPECT_EQ(identification.firstAlternative, c.firstAlternative);
    EXPECT_EQ(identification.endAlternative, c.endAlternative);
}

INSTANTIATE_TEST_SUITE_P(Identifier, Answer, testing::ValuesIn(AnswerCases), CaseName());

// The identifier carries the answer and as many alternatives as the rules ask.
TEST(Identifier, RanksIntoTheAnswerOfItsRules)
{
    LanguageDatabase database;
    Identifier identifier;
    // Refreshing from an empty database is allowed; ranking afterwards reports that there is no
    // language instead of failing.
    identifier.refresh(database, English, RankingMethod::Likelihood);
    EXPECT_EQ(identifier.rank(u"text").noAnswer, NoAnswer::NoLanguage);

    AddLanguage(database, "eng", BuildFrequencyProfile(SplitIntoWords("the house on the hill")));
    AddLanguage(database, "dut", BuildFrequencyProfile(SplitIntoWords("het huis op de heuvel")));
    AddLanguage(database, "new", std::nullopt);
    // The languages were added after the first refresh, and rank is given no database, so without
    // this call it could not know them.
    identifier.refresh(database, English, RankingMethod::Likelihood);
    EXPECT_EQ(identifier.rank(u"12, 34!").noAnswer, NoAnswer::NoLetters);

    Identifier::Buffers buffers;
    // A bound of 0.0 lets any confidence pass, so the answer stands; with one alternative asked
    // for, two codes are carried.
    buffers.rules = Rules(1, 0.0);
    Identification identification;
    identifier.rank(u"the hill", buffers, identification);
    EXPECT_EQ(identification.noAnswer, NoAnswer::None);
    EXPECT_EQ(CodesOf(identification), QStringList({"eng", "dut"}));
    EXPECT_EQ(identification.confidences.size(), 2u);
    // The same buffers and the same identification are used again, so the second call has to
    // replace the first result. With a bound of 1.0 the closest language is refused and moves into
    // the range of alternatives, which becomes 0 to 1.
    buffers.rules = Rules(1, 1.0);
    identifier.rank(u"the hill", buffers, identification);
    EXPECT_EQ(identification.noAnswer, NoAnswer::BelowMinConfidence);
    EXPECT_EQ(identification.firstAlternative, 0u);
    EXPECT_EQ(identification.endAlternative, 1u);
}

}  // namespace
}  // namespace quendra
