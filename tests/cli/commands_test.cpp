#include "cli/commands.h"

#include "core/database/languagedatabase.h"
#include "core/database/programfiles.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/ranking.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/statistics/words.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quendra;
using quendra::cli::RunTool;

namespace {

// Samples long enough to tell the three languages apart.
const QString English = QStringLiteral(
    "All human beings are born free and equal in dignity and rights. They are endowed with reason and "
    "conscience and should act towards one another in a spirit of brotherhood. Everyone has the right to "
    "life, liberty and security of person. No one shall be held in slavery or servitude.");
const QString German = QStringLiteral(
    "Alle Menschen sind frei und gleich an Würde und Rechten geboren. Sie sind mit Vernunft und Gewissen "
    "begabt und sollen einander im Geist der Brüderlichkeit begegnen. Jeder hat das Recht auf Leben, "
    "Freiheit und Sicherheit der Person. Niemand darf in Sklaverei oder Leibeigenschaft gehalten werden.");
const QString Czech = QStringLiteral(
    "Všichni lidé rodí se svobodní a sobě rovní co do důstojnosti a práv. Jsou nadáni rozumem a svědomím "
    "a mají spolu jednat v duchu bratrství. Každý má právo na život, svobodu a osobní bezpečnost. Nikdo "
    "nesmí být držen v otroctví nebo nevolnictví.");

struct ToolRun {
    int status = -1;
    QString output;
    QString error;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(programFolder.isValid() && dataFolder.isValid() && work.isValid()); }

    ToolRun run(const QStringList &arguments, const QByteArray &standardInput = {}) const
    {
        cli::ToolSetup setup;
        setup.programFolder = programFolder.path();
        setup.dataFolder = [this] { return dataFolder.path(); };
        setup.locale = QLocale::c();
        QByteArray inputBytes = standardInput;
        QBuffer input(&inputBytes);
        QBuffer output;
        QBuffer error;
        input.open(QIODevice::ReadOnly);
        output.open(QIODevice::WriteOnly);
        error.open(QIODevice::WriteOnly);
        ToolRun result;
        result.status = RunTool(arguments, setup, input, output, error);
        result.output = QString::fromUtf8(output.data());
        result.error = QString::fromUtf8(error.data());
        return result;
    }

    // Runs with --db pointing at the work database.
    ToolRun runOn(QStringList arguments, const QByteArray &standardInput = {}) const
    {
        return run(QStringList{"--db", database()} + arguments, standardInput);
    }

    QString database() const { return work.filePath("languages.xml"); }

    QString writeText(const QString &name, const QByteArray &bytes) const
    {
        const QString path = work.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // eng, ger and czc, each trained on its sample through the tool.
    void buildThreeLanguages() const
    {
        const struct {
            const char *code;
            const char *english;
            const QString &sample;
        } languages[] = {{"eng", "English", English}, {"ger", "German", German}, {"czc", "Czech", Czech}};
        for (const auto &language : languages) {
            ASSERT_EQ(runOn({"add", language.code, "native", "czech", language.english, "esperanto"}).status, 0);
            const ToolRun trained = runOn({"train", language.code}, language.sample.toUtf8());
            ASSERT_EQ(trained.status, 0) << trained.error.toStdString();
        }
    }

    QTemporaryDir programFolder;
    QTemporaryDir dataFolder;
    QTemporaryDir work;
};

TEST_F(CliTest, HelpForTheToolAndEachCommand)
{
    const ToolRun tool = run({"--help"});
    EXPECT_EQ(tool.status, 0);
    EXPECT_TRUE(tool.output.startsWith("Usage: quendra-cli [--db PATH] COMMAND")) << tool.output.toStdString();
    for (const char *command : {"identify", "train", "add", "languages", "ngrams", "compare"}) {
        const ToolRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: quendra-cli %1").arg(command))) << command;
        EXPECT_EQ(run({"help", command}).output, help.output) << command;
    }
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "quendra-cli " QUENDRA_PROJECT_VERSION "\n");
}

TEST_F(CliTest, WrongUsageIsReportedWithStatusTwo)
{
    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"no command", {}},
        {"unknown command", {"guess"}},
        {"unknown option", {"identify", "--fast"}},
        {"unknown tool option", {"--verbose", "languages"}},
        {"alternatives not a number", {"identify", "--alternatives", "three"}},
        {"negative alternatives", {"identify", "--alternatives=-1"}},
        {"missing value", {"ngrams", "eng", "--top"}},
        {"flag with a value", {"identify", "--lines=yes"}},
        {"add with four texts", {"add", "eng", "English", "Angličtina", "English"}},
        {"add with six texts", {"add", "eng", "English", "Angličtina", "English", "Angla", "more"}},
        {"unknown interface", {"languages", "--interface", "ger"}},
        {"train without code", {"train"}},
        {"compare one code", {"compare", "eng"}},
        {"empty database path", {"--db=", "languages"}},
        {"unknown method", {"identify", "--method", "guess"}},
        {"confidences of the distance", {"identify", "--method", "distance", "--scores"}},
        {"confidence bound for the distance", {"identify", "--min-confidence", "0.5"}},
        {"confidence bound above one", {"identify", "--method", "likelihood", "--min-confidence", "1.5"}},
        {"confidence bound not a number", {"identify", "--method", "likelihood", "--min-confidence", "high"}},
    };
    for (const auto &mistake : cases) {
        const ToolRun result = run(mistake.arguments);
        EXPECT_EQ(result.status, cli::WrongUsage) << mistake.name;
        EXPECT_TRUE(result.output.isEmpty()) << mistake.name;
        EXPECT_TRUE(result.error.startsWith("quendra-cli: ")) << mistake.name;
    }
    EXPECT_FALSE(QFile::exists(database()));
}

TEST_F(CliTest, AddedLanguagesAreListedInEveryInterfaceLanguage)
{
    ASSERT_EQ(runOn({"add", "czc", "Čeština", "Čeština", "Czech", "Ĉeĥa"}).status, 0);
    ASSERT_EQ(runOn({"add", "--", "-x", "<&>", "", "Dash \"x\"", "Streko"}).status, 0);

    EXPECT_EQ(runOn({"languages"}).output, "czc\tCzech\n-x\tDash \"x\"\n");
    EXPECT_EQ(runOn({"languages", "--interface", "esp"}).output, "czc\tĈeĥa\n-x\tStreko\n");
    EXPECT_EQ(runOn({"languages", "--interface=czc"}).output, "czc\tČeština\n-x\t\n");
    EXPECT_EQ(run({"languages", "--db", database()}).output, runOn({"languages"}).output);

    // The file holds the languages as the add-language dialog makes them.
    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    ASSERT_EQ(stored.languageCount(), 2);
    EXPECT_EQ(stored.nativeName(1), "<&>");
    EXPECT_FALSE(stored.hasStoredProfile(1));
}

TEST_F(CliTest, AddingAKnownCodeAddsItAgainWithAWarning)
{
    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    const ToolRun again = runOn({"add", "eng", "English", "Angličtina", "British", "Angla"});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.error.contains("warning")) << again.error.toStdString();
    EXPECT_EQ(runOn({"languages"}).output, "eng\tEnglish\neng\tBritish\n");
}

TEST_F(CliTest, TrainingMergesEachTextAsTheTrainingScreenDoes)
{
    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    const QString first = writeText("first.txt", English.toUtf8());
    const QString second = writeText("second.txt", "Everyone has the right to education.");
    const ToolRun trained = runOn({"train", "eng", first, second});
    ASSERT_EQ(trained.status, 0) << trained.error.toStdString();

    LanguageDatabase expected;
    expected.appendLanguage({"eng", "English", "Angličtina", "English", "Angla"});
    expected.mergeIntoStoredProfile(0, BuildFrequencyProfile(SplitIntoWords(English)));
    expected.mergeIntoStoredProfile(0, BuildFrequencyProfile(SplitIntoWords("Everyone has the right to education.")));

    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(stored.storedProfile(0), expected.storedProfile(0));
}

TEST_F(CliTest, TrainingFailuresChangeNothing)
{
    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    const QByteArray before = read(database());
    const QString text = writeText("text.txt", English.toUtf8());

    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"unknown code", {"train", "ENG", text}},
        {"missing file after a good one", {"train", "eng", text, work.filePath("missing.txt")}},
        {"a folder", {"train", "eng", work.path()}},
    };
    for (const auto &failure : cases) {
        const ToolRun result = runOn(failure.arguments);
        EXPECT_EQ(result.status, cli::Failure) << failure.name;
        EXPECT_FALSE(result.error.isEmpty()) << failure.name;
        EXPECT_EQ(read(database()), before) << failure.name;
    }
}

TEST_F(CliTest, IdentifyGivesTheRankingOfTheIdentificationScreen)
{
    buildThreeLanguages();
    const ToolRun result = runOn({"identify", "--distances"}, "Jeder hat das Recht auf Bildung.");
    ASSERT_EQ(result.status, 0) << result.error.toStdString();

    LanguageDatabase stored;
    stored.LoadDatabase(database());
    Sorter orderList(QLocale::c());
    const LanguageRanking ranking = RankLanguages("Jeder hat das Recht auf Bildung.", stored, orderList);
    ASSERT_TRUE(ranking.hasLanguage);
    EXPECT_EQ(ranking.language, "ger");
    QString expected = ranking.language + ':' + QString::number(ranking.distances[0], 'f', 6) + '\t';
    for (int i = 0; i < ranking.alternativeLanguages.size(); ++i)
        expected += (i ? "," : "") + ranking.alternativeLanguages[i] + ':'
                    + QString::number(ranking.distances[size_t(i) + 1], 'f', 6);
    EXPECT_EQ(result.output, expected + '\n');
}

TEST_F(CliTest, IdentifyByLikelihoodWithConfidences)
{
    buildThreeLanguages();
    const QString text = QStringLiteral("Jeder hat das Recht auf Bildung.");
    LanguageDatabase stored;
    stored.LoadDatabase(database());
    Sorter orderList(QLocale::c());
    const LanguageRanking ranking = RankLanguages(text, stored, orderList, nullptr, RankingMethod::Likelihood);
    ASSERT_EQ(ranking.language, "ger");
    const QStringList codes = QStringList{ranking.language} + ranking.alternativeLanguages;
    QString expected;
    for (size_t i = 0; i < ranking.positions.size(); ++i) {
        expected += i == 0 ? "" : i == 1 ? "\t" : ",";
        expected += codes[qsizetype(i)] + ':' + QString::number(ranking.distances[i], 'f', 6) + ':'
                    + QString::number(ranking.confidences[i], 'f', 3);
    }
    const QStringList arguments = {"identify", "--distances", "--scores"};
    const ToolRun result = runOn(arguments + QStringList{"--method", "likelihood"}, text.toUtf8());
    ASSERT_EQ(result.status, 0) << result.error.toStdString();
    EXPECT_EQ(result.output, expected + '\n');

    // The setting chooses the method when --method does not.
    QFile settings(dataFolder.filePath("quendra.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Identification]\nMethod=likelihood\n");
    settings.close();
    EXPECT_EQ(runOn(arguments, text.toUtf8()).output, result.output);
    EXPECT_EQ(runOn({"identify", "--distances"}, text.toUtf8()).output,
              runOn({"identify", "--distances", "--method", "likelihood"}, text.toUtf8()).output);
    EXPECT_NE(runOn({"identify", "--distances"}, text.toUtf8()).output,
              runOn({"identify", "--distances", "--method", "distance"}, text.toUtf8()).output);
}

// "und" for a text without letters, whatever the method, and below the
// confidence asked for; the alternatives then begin with the closest language.
TEST_F(CliTest, IdentifyAnswersUnknown)
{
    buildThreeLanguages();
    const QByteArray text = "in";
    LanguageDatabase stored;
    stored.LoadDatabase(database());
    Sorter orderList(QLocale::c());
    const LanguageRanking ranking = RankLanguages(text, stored, orderList, nullptr, RankingMethod::Likelihood);
    const double confidence = ranking.confidences.front();
    ASSERT_LT(confidence, 0.999);
    const QString closest = ranking.language + ':' + QString::number(confidence, 'f', 3);
    const QString above = QString::number(confidence + 0.0005, 'f', 4);
    const QString below = QString::number(confidence - 0.0005, 'f', 4);

    const struct {
        const char *name;
        QStringList arguments;
        QByteArray input;
        QString output;
    } cases[] = {
        {"digits and punctuation by distance", {"identify", "--method", "distance"}, "12345 !!!", "und\t\n"},
        {"digits and punctuation by likelihood", {"identify", "--method", "likelihood", "--scores"}, "12, 34!", "und\t\n"},
        {"empty text by likelihood", {"identify", "--method=likelihood", "--min-confidence", "0.5"}, "", "und\t\n"},
        {"below the bound", {"identify", "--method", "likelihood", "--scores", "--alternatives", "1", "--min-confidence", above}, text,
         "und\t" + closest + '\n'},
        {"at the bound", {"identify", "--method", "likelihood", "--scores", "--alternatives", "0", "--min-confidence", below}, text,
         closest + "\t\n"},
        {"empty lines", {"identify", "--lines", "--alternatives", "0"}, "\n-- --\nRecht\n", "und\t\nund\t\nger\t\n"},
    };
    for (const auto &c : cases) {
        const ToolRun result = runOn(c.arguments, c.input);
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.output, c.output) << c.name;
    }
}

TEST_F(CliTest, IdentifyOneLineForEachTextOrEachInputLine)
{
    buildThreeLanguages();
    const QString czech = writeText("czech.txt", "\xEF\xBB\xBF" + QStringLiteral("Každý má právo na vzdělání.").toUtf8());
    const QString english = writeText("english.txt", "Everyone has the right\nto education.\n");

    const QStringList both = runOn({"identify", czech, english}).output.split('\n');
    ASSERT_EQ(both.size(), 3);
    EXPECT_TRUE(QRegularExpression("^czc\t(eng,ger|ger,eng)$").match(both[0]).hasMatch()) << both[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^eng\t(czc,ger|ger,czc)$").match(both[1]).hasMatch()) << both[1].toStdString();
    EXPECT_EQ(runOn({"identify", "--alternatives", "1", english}).output, both[1].left(7) + '\n');
    EXPECT_EQ(runOn({"identify", "--alternatives=0", english}).output, "eng\t\n");

    // Lines, with CR LF and an empty line, from standard input and from a file.
    const QByteArray lines = "Everyone has the right to education.\r\n\r\nJeder hat das Recht auf Bildung.\n"
                             + QStringLiteral("Každý má právo na vzdělání.").toUtf8();
    const ToolRun fromInput = runOn({"identify", "--lines", "--alternatives", "0"}, lines);
    ASSERT_EQ(fromInput.status, 0) << fromInput.error.toStdString();
    const QStringList results = fromInput.output.split('\n');
    ASSERT_EQ(results.size(), 5) << fromInput.output.toStdString();  // four lines and the final break
    EXPECT_EQ(results[0], "eng\t");
    EXPECT_EQ(results[2], "ger\t");
    EXPECT_EQ(results[3], "czc\t");
    EXPECT_EQ(runOn({"identify", "--lines", "--alternatives", "0", writeText("lines.txt", lines)}).output,
              fromInput.output);
    EXPECT_EQ(runOn({"identify", "--lines", "--alternatives", "0", "-"}, lines).output, fromInput.output);
}

TEST_F(CliTest, IdentifyTimingGoesToStandardError)
{
    buildThreeLanguages();
    const ToolRun result = runOn({"identify", "--lines", "--timing"}, "one\ntwo\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output.count('\n'), 2);
    EXPECT_TRUE(QRegularExpression("^loading the database: \\d+\\.\\d{6} s\nidentifying: \\d+\\.\\d{6} s for 2 texts\n$")
                    .match(result.error)
                    .hasMatch())
        << result.error.toStdString();
}

TEST_F(CliTest, IdentifyFailures)
{
    const ToolRun noDatabase = runOn({"identify"}, "text");
    EXPECT_EQ(noDatabase.status, cli::Failure);
    EXPECT_FALSE(QFile::exists(database()));  // a read never creates the file

    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    ASSERT_EQ(runOn({"identify"}, "text").status, 0);  // an untrained language is still a language
    const ToolRun missingFile = runOn({"identify", work.filePath("missing.txt")});
    EXPECT_EQ(missingFile.status, cli::Failure);
    EXPECT_TRUE(missingFile.output.isEmpty());

    LanguageDatabase empty;
    ASSERT_TRUE(empty.SaveDatabase(database()).saved);
    EXPECT_EQ(runOn({"identify"}, "text").status, cli::Failure);
}

TEST_F(CliTest, InconsistentStatisticsAreReportedWithTheirLanguage)
{
    writeText("languages.xml",
              "<Languages><Language Code=\"bad\"><Description><NativeName>x</NativeName>"
              "<ForeignName Language=\"czc\">x</ForeignName><ForeignName Language=\"eng\">x</ForeignName>"
              "<ForeignName Language=\"esp\">x</ForeignName></Description><Statistics><Frequencies>"
              "<Frequency Sequence=\"a\" Value=\"1\"/></Frequencies></Statistics></Language></Languages>");
    const QByteArray before = read(database());
    for (const QStringList &arguments : {QStringList{"identify"}, QStringList{"ngrams", "bad"},
                                         QStringList{"compare", "bad", "bad"}, QStringList{"train", "bad"}}) {
        const ToolRun result = runOn(arguments, "abc");
        EXPECT_EQ(result.status, cli::Failure) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.error.contains("\"bad\"")) << result.error.toStdString();
    }
    EXPECT_EQ(read(database()), before);
}

TEST_F(CliTest, NgramsListTheBrowsingList)
{
    buildThreeLanguages();
    ASSERT_EQ(runOn({"add", "new", "New", "Nový", "New", "Nova"}).status, 0);

    LanguageDatabase stored;
    stored.LoadDatabase(database());
    const std::optional<FrequencyProfile> profile = stored.storedProfile(1);
    ASSERT_TRUE(profile);
    Sorter orderList(QLocale::c());
    const QStringList lines = StatisticsLines(&*profile, orderList);

    const ToolRun all = runOn({"ngrams", "ger"});
    ASSERT_EQ(all.status, 0);
    EXPECT_EQ(all.output, lines.join('\n') + '\n');
    EXPECT_EQ(runOn({"ngrams", "ger", "--top", "3"}).output, lines.mid(0, 3).join('\n') + '\n');
    EXPECT_TRUE(runOn({"ngrams", "--top=0", "ger"}).output.isEmpty());
    EXPECT_EQ(runOn({"ngrams", "new"}).status, 0);
    EXPECT_TRUE(runOn({"ngrams", "new"}).output.isEmpty());
    EXPECT_EQ(runOn({"ngrams", "xyz"}).status, cli::Failure);
}

TEST_F(CliTest, CompareGivesTheSimilarityIndexAndTheDistance)
{
    buildThreeLanguages();
    ASSERT_EQ(runOn({"add", "new", "New", "Nový", "New", "Nova"}).status, 0);

    EXPECT_EQ(runOn({"compare", "eng", "eng"}).output, "0\t0.000000\n");
    EXPECT_EQ(runOn({"compare", "new", "new"}).output, "0\t0.000000\n");

    LanguageDatabase stored;
    stored.LoadDatabase(database());
    const auto english = stored.storedProfile(0);
    const auto czech = stored.storedProfile(2);
    const double distance = ProfileDistance(&*english, &*czech);
    const QString expected = QString::number(SimilarityIndex(distance)) + '\t' + QString::number(distance, 'f', 6) + '\n';
    EXPECT_EQ(runOn({"compare", "eng", "czc"}).output, expected);
    EXPECT_EQ(runOn({"compare", "czc", "eng"}).output, expected);
    EXPECT_EQ(runOn({"compare", "eng", "xyz"}).status, cli::Failure);
}

TEST_F(CliTest, DamagedDatabaseIsNeverUsedNorWrittenOver)
{
    const QByteArray damaged = "<Languages><Language Code=\"eng\"><Description>";
    writeText("languages.xml", damaged);
    for (const QStringList &arguments :
         {QStringList{"identify"}, QStringList{"languages"}, QStringList{"train", "eng"},
          QStringList{"add", "ger", "Deutsch", "Němčina", "German", "Germana"}, QStringList{"ngrams", "eng"}}) {
        const ToolRun result = runOn(arguments, "text");
        EXPECT_EQ(result.status, cli::Failure) << arguments.join(' ').toStdString();
        EXPECT_TRUE(result.error.contains("damaged")) << result.error.toStdString();
        EXPECT_TRUE(result.output.isEmpty());
        EXPECT_EQ(read(database()), damaged);
    }
}

TEST_F(CliTest, FailedSaveIsReported)
{
    const ToolRun result = run({"--db", work.filePath("no-folder/languages.xml"), "add", "eng", "English", "Angličtina",
                            "English", "Angla"});
    EXPECT_EQ(result.status, cli::Failure);
    EXPECT_TRUE(result.error.contains("could not save")) << result.error.toStdString();
}

TEST_F(CliTest, DefaultDatabaseStartsFromTheStarterAndSavesInTheDataFolder)
{
    buildThreeLanguages();
    const QString starter = programFolder.filePath(StarterDatabaseFileName);
    ASSERT_TRUE(QFile::copy(database(), starter));
    const QByteArray starterBytes = read(starter);

    EXPECT_TRUE(run({"identify"}, "Jeder hat das Recht auf Bildung.").output.startsWith("ger\t"));
    EXPECT_FALSE(QFile::exists(dataFolder.filePath(DatabaseFileName)));  // reading writes nothing

    ASSERT_EQ(run({"add", "esp", "Esperanto", "Esperanto", "Esperanto", "Esperanto"}).status, 0);
    EXPECT_EQ(read(starter), starterBytes);
    EXPECT_EQ(run({"languages"}).output, "eng\tEnglish\nger\tGerman\nczc\tCzech\nesp\tEsperanto\n");
    EXPECT_EQ(run({"--db", starter, "languages"}).output, "eng\tEnglish\nger\tGerman\nczc\tCzech\n");
}

}  // namespace
