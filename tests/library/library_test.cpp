// The library's own interface, as another program uses it: the starter
// database beside the library, answers on threads, training and saving
// under the lock, the C functions.

#include <quendra/identifier.h>
#include <quendra/quendra.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

namespace {

using quendra::lib::Database;
using quendra::lib::Identifier;
using quendra::lib::Method;
using quendra::lib::Result;
using quendra::lib::Segment;

const std::string Greeting = "Dobrý den, jak se máte?";

// The copy vanishes with folder, so folder has to outlive each Database opened on the path.
// QFile::copy does not overwrite, so one folder takes one copy; a failed copy marks the test as
// failed but still returns the path.
std::string CopyOfStarter(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    EXPECT_TRUE(QFile::copy(QString::fromStdString(Database::StarterPath()), path));
    return path.toStdString();
}

TEST(Library, ManyTextsOnThreadsAreAnsweredAsOneByOne)
{
    const Database database = Database::Starter();
    for (const Method method : {Method::Likelihood, Method::Distance}) {
        // With -1 the alternatives are not cut to a few: the last check of this loop counts on one
        // for every other language in Latin letters.
        const Identifier identifier(database, {method, -1, std::nullopt});
        std::vector<std::string> texts;
        // Texts 0, 3, 6 are the greeting, 1, 4, 7 the English sentence and 2, 5, 8 empty, so the
        // 200 hold 67, 67 and 66 of them.
        for (int i = 0; i < 200; ++i)
            texts.push_back(i % 3 == 0 ? Greeting : i % 3 == 1 ? "The weather is fine today, isn't it?" : "");
        const auto many = identifier.identifyMany(texts, 4);
        ASSERT_EQ(many.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto one = identifier.identify(texts[i]);
            EXPECT_EQ(many[i].code, one.code) << i;
            EXPECT_EQ(many[i].alternatives, one.alternatives) << i;
            // Only likelihood gives a confidence, and not for an empty text: many[0] has one,
            // many[2] has none, and with distance neither has.
            EXPECT_EQ(many[i].confidence.has_value(), method == Method::Likelihood && !texts[i].empty()) << i;
        }
        if (method == Method::Likelihood) {
            EXPECT_EQ(many[0].code, "czc");
        }
        EXPECT_EQ(many[2].code, quendra::lib::UnknownLanguage);
        EXPECT_EQ(many[2].reason, "no-letters");
        // Every language written in Latin letters: all but the six in Cyrillic letters and the one in Greek.
        EXPECT_EQ(many[0].alternatives.size() + 1 + 7, identifier.languages().size());
    }
}

TEST(Library, TrainingHoldsTheLockUntilTheSave)
{
    QTemporaryDir folder;
    const std::string path = CopyOfStarter(folder);
    Database database(path);
    const Identifier identifier(database);
    const double before = identifier.identify(Greeting).score;
    database.train("czc", "Dobrý den, jak se máte? Mám se dobře.");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + ".lock")));
    const double trained = identifier.identify(Greeting).score;  // read again
    // A lower score is a closer match. The identifier was built before the training, yet has to
    // answer from it while nothing is saved.
    EXPECT_LT(trained, before);
    database.save();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".lock")));
    // A second Database reads the saved file, and the scores are compared exactly, so saving may
    // not round what was trained.
    EXPECT_EQ(Identifier(Database(path)).identify(Greeting).score, trained);
    EXPECT_THROW(database.train("xyz", "text"), quendra::lib::Error);
}

// Texts are cleaned unless they are to be read as they stand, in training too.
TEST(Library, TextsAreCleanedUnlessAskedForAsGiven)
{
    const Database starter = Database::Starter();
    // The escapes are two emoji in UTF-8; with the digits they leave no letter to judge by. The
    // space before 2027 also ends the last escape, which would otherwise take the digits in as
    // hex.
    EXPECT_EQ(Identifier(starter).identify("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 2027").reason, "no-letters");
    const std::string noisy = "Guten Tag, bis morgen: https://www.example.com/kontakt info@example.com";
    const Identifier cleaned(starter, {Method::Likelihood, -1, std::nullopt});
    const Identifier raw(starter, {Method::Likelihood, -1, std::nullopt}, quendra::lib::TextForm::AsGiven);
    // Cleaning drops the web and mail addresses, so both sides come down to the same words and the
    // scores agree exactly.
    EXPECT_EQ(cleaned.identify(noisy).alternatives, cleaned.identify("Guten Tag, bis morgen:").alternatives);
    EXPECT_NE(raw.identify(noisy).alternatives, cleaned.identify(noisy).alternatives);
    EXPECT_NE(raw.segments(noisy).front().confidence, cleaned.segments(noisy).front().confidence);

    // Every language's score of a text after one training.
    const auto scoresAfter = [](std::string_view text, quendra::lib::TextForm form) {
        // Each call trains a fresh copy, so no training adds to another's and the results differ
        // only by text and form. Nothing is saved; the Identifier takes the training from
        // database.
        QTemporaryDir folder;
        Database database(CopyOfStarter(folder));
        database.train("czc", text, form);
        const auto result = Identifier(database, {Method::Likelihood, -1, std::nullopt}).identify("Dobr\xC3\xBD den");
        auto scores = result.alternatives;
        // The winner is not among its own alternatives; without this line a change in its score
        // alone would go unseen.
        scores.emplace_back(result.code, result.score);
        return scores;
    };
    const auto withoutNoise = scoresAfter("Dobr\xC3\xBD den", quendra::lib::TextForm::Cleaned);
    EXPECT_EQ(scoresAfter("Dobr\xC3\xBD den https://example.com 42", quendra::lib::TextForm::Cleaned), withoutNoise);
    EXPECT_NE(scoresAfter("Dobr\xC3\xBD den https://example.com 42", quendra::lib::TextForm::AsGiven), withoutNoise);
}

TEST(Library, FailuresAreErrorsWithTheProgramsMessages)
{
    QTemporaryDir folder;
    // Any other exception passes through and fails the test; a call that throws nothing gives "no
    // error", which matches none of the messages below.
    const auto message = [](auto call) {
        try {
            call();
        } catch (const quendra::lib::Error &error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const std::string missing = folder.filePath(QStringLiteral("none.xml")).toStdString();
    // The braces matter: with parentheses the statement would declare a new variable named missing
    // instead of opening the path.
    EXPECT_EQ(message([&] { Database{missing}; }), "there is no database " + missing);
    EXPECT_EQ(message([] { quendra::lib::MethodFromName("bayes"); }),
              "unknown method \"bayes\": distance or likelihood");
    EXPECT_NE(message([] { Database::Starter().save(); }).find("is only read"), std::string::npos);
}

// Why a text is und, and the script the reason "script" names.
TEST(Library, ReasonsAndTheScriptOfUnknownAnswers)
{
    const Database database = Database::Starter();
    const Identifier likelihood(database);
    const Identifier distance(database, Method::Distance);
    // Kept across the calls, so each has to overwrite it: after Hani the emoji must bring it back
    // to an empty string.
    std::string script;
    for (const Identifier *identifier : {&likelihood, &distance}) {
        const Result han = identifier->identify("今天天气很好，我们去公园散步吧。", script);
        EXPECT_EQ(han.code, quendra::lib::UnknownLanguage);
        EXPECT_EQ(han.reason, "script");
        EXPECT_EQ(script, "Hani");
        EXPECT_TRUE(han.alternatives.empty());
        EXPECT_EQ(identifier->identify("\U0001F600\U0001F44D", script).reason, "no-letters");
        EXPECT_EQ(script, "");
        EXPECT_EQ(identifier->identify(Greeting, script).reason, "");
        EXPECT_EQ(script, "Latn");
    }
    // Latin letters have languages to compare with, so three alternatives stay although the answer
    // is unknown; the Han text above gets none.
    const Result yoruba = likelihood.identify("Jọ̀wọ́ sọ̀rọ̀ díẹ̀díẹ̀, mi ò gbọ́ ọ.");
    EXPECT_EQ(yoruba.code, quendra::lib::UnknownLanguage);
    EXPECT_EQ(yoruba.reason, "unknown");
    EXPECT_EQ(yoruba.alternatives.size(), 3u);
    const std::vector<Segment> spans = likelihood.segments("今天天气很好，我们去公园散步吧。");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].reason, "script");
}

TEST(Library, CFunctionsAnswerAsTheCppOnes)
{
    char *error = nullptr;
    quendra_identifier *identifier = quendra_open(nullptr, "likelihood", &error);
    ASSERT_NE(identifier, nullptr) << error;
    // Differs from the -1 that stands for no confidence, so a value left unwritten shows.
    double confidence = -2;
    // The returned string belongs to the caller and goes back through quendra_free, as do the
    // reason, the script and the error message.
    char *code = quendra_identify(identifier, Greeting.data(), Greeting.size(), &confidence, &error);
    ASSERT_NE(code, nullptr) << error;
    const auto expected = Identifier(Database::Starter()).identify(Greeting);
    EXPECT_EQ(std::string(code), expected.code);
    EXPECT_EQ(confidence, expected.confidence.value());
    quendra_free(code);

    // With the reason and the script.
    const std::string han = "今天天气很好，我们去公园散步吧。";
    for (const std::string &text : {Greeting, han, std::string("12 345")}) {
        char *reason = nullptr;
        char *script = nullptr;
        code = quendra_identify_reason(identifier, text.data(), text.size(), &confidence, &reason, &script, &error);
        ASSERT_NE(code, nullptr) << error;
        std::string expectedScript;
        const auto answer = Identifier(Database::Starter()).identify(text, expectedScript);
        EXPECT_EQ(std::string(code), answer.code);
        // A found language must give an empty reason, not a null one: std::string cannot be built
        // from a null pointer.
        EXPECT_EQ(std::string(reason), answer.reason);
        EXPECT_EQ(std::string(script), expectedScript);
        // C has no optional, so a missing confidence arrives as -1.
        EXPECT_EQ(confidence, answer.confidence.value_or(-1));
        quendra_free(code);
        quendra_free(reason);
        quendra_free(script);
    }
    quendra_close(identifier);

    EXPECT_EQ(quendra_open("/no/such/quendra.xml", nullptr, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "there is no database /no/such/quendra.xml");
    quendra_free(error);
    EXPECT_EQ(quendra_open(nullptr, "bayes", nullptr), nullptr);  // no message asked for

    // Read as given, a text's noise counts.
    const std::string noisy = "Guten Tag https://www.example.com/kontakt";
    const quendra::lib::IdentifierOptions options{Method::Likelihood, 3, std::nullopt};
    double confidences[2] = {-1, -1};
    for (const int asGiven : {0, 1}) {
        quendra_identifier *reading = quendra_open_form(nullptr, nullptr, asGiven, &error);
        ASSERT_NE(reading, nullptr) << error;
        char *answer = quendra_identify(reading, noisy.data(), noisy.size(), &confidence, &error);
        ASSERT_NE(answer, nullptr) << error;
        const auto same = Identifier(Database::Starter(), options,
                                     asGiven ? quendra::lib::TextForm::AsGiven : quendra::lib::TextForm::Cleaned)
                              .identify(noisy);
        EXPECT_EQ(std::string(answer), same.code) << asGiven;
        EXPECT_EQ(confidence, same.confidence.value_or(-1)) << asGiven;
        // Index 0 is the cleaned reading, 1 the one as given; were both without a confidence, both
        // would be -1 and the last check would fail.
        confidences[asGiven] = confidence;
        quendra_free(answer);
        quendra_close(reading);
    }
    EXPECT_NE(confidences[0], confidences[1]);
}

}  // namespace
