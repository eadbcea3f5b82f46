/*
 * Runs the command-line tool inside the test process and checks its status, its two output streams
 * and the files it leaves. The fixture gives each test fresh temporary folders, and runOn() points
 * the tool at one database file there. Tests that need languages first add and train them through
 * the tool, so later runs find in that file what earlier ones did. Expected answers are either
 * written out, computed straight from the core classes over the same file, or taken from another
 * run that must agree. Table tests repeat this for each row with a new fixture, so rows cannot
 * affect each other.
 */
#include "cli/commands.h"
#include "cli/resultformat.h"

#include "core/database/languagedatabase.h"
#include "core/database/programfiles.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/identifier.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/statistics/words.h"
#include "core/text/interfacelanguages.h"
#include "core/text/textcleaning.h"

#include "casename.h"
#include "shared/filebytes.h"
#include "toolinprocess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace quendra;

namespace {

// What the identification screen shows for a text: the identifier's ranking.
Identification RankAsTheScreen(const QString &text, const LanguageDatabase &database,
                               RankingMethod method = RankingMethod::Distance)
{
    // The identifier is built anew on each call, so the result depends on the database object as
    // it is passed. After the tool has changed the file, load it again before ranking. The results
    // come closest first: codes[0] belongs to scores[0].
    Identifier identifier;
    identifier.refresh(database, QLocale::c(), method);
    return identifier.rank(text);
}

// Samples long enough to tell the three languages apart.
const QString English = QStringLiteral(
    "All human beings are born free and equal in dignity and rights. They are endowed with reason and "
    "conscience and should act towards one another in a spirit of brotherhood. Everyone has the right to "
    "life, liberty and security of person. No one shall be held in slavery or servitude.");
// Several tests identify "Jeder hat das Recht auf Bildung." and expect "ger"; its first five words
// stand in this sample. Changing the sample can change those answers.
const QString German = QStringLiteral(
    "Alle Menschen sind frei und gleich an Würde und Rechten geboren. Sie sind mit Vernunft und Gewissen "
    "begabt und sollen einander im Geist der Brüderlichkeit begegnen. Jeder hat das Recht auf Leben, "
    "Freiheit und Sicherheit der Person. Niemand darf in Sklaverei oder Leibeigenschaft gehalten werden.");
// Shares "Každý má právo na" with the Czech test sentences. Each character here is one UTF-16
// unit, which lets a test use size() as a count of code points.
const QString Czech = QStringLiteral(
    "Všichni lidé rodí se svobodní a sobě rovní co do důstojnosti a práv. Jsou nadáni rozumem a svědomím "
    "a mají spolu jednat v duchu bratrství. Každý má právo na život, svobodu a osobní bezpečnost. Nikdo "
    "nesmí být držen v otroctví nebo nevolnictví.");

// Three separate folders let a test tell where the tool has read and written: beside the program,
// in the user's data folder or at the path given with --db. They are removed with the fixture at
// the end of each test.
class CliTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(programFolder.isValid() && dataFolder.isValid() && work.isValid()); }

    // Runs the tool with the fixture's folders and with no --db of its own. The setup is filled on
    // each call, so a test that assigns to locale changes the runs that follow.
    ToolRun run(const QStringList &arguments, const QByteArray &standardInput = {}) const
    {
        cli::ToolSetup setup;
        setup.programFolder = programFolder.path();
        setup.dataFolder = [this] { return dataFolder.path(); };
        setup.locale = locale;
        return RunToolInProcess(arguments, setup, standardInput);
    }

    // Runs with --db pointing at the work database.
    ToolRun runOn(QStringList arguments, const QByteArray &standardInput = {}) const
    {
        // --db goes before the command, so the arguments passed in must begin with the command's
        // name.
        return run(QStringList{"--db", database()} + arguments, standardInput);
    }

    // Only the path: the file does not exist until a test adds a language, saves a database or
    // writes the text itself.
    QString database() const { return work.filePath("languages.xml"); }

    // Writes the bytes as given and returns the full path. The name "languages.xml" plants a
    // handmade database where database() points, and a name used before is overwritten. A failed
    // write is recorded but does not stop the test.
    QString writeText(const QString &name, const QByteArray &bytes) const
    {
        const QString path = work.filePath(name);
        EXPECT_TRUE(WriteFile(path, bytes)) << path.toStdString();
        return path;
    }

    // eng, ger and czc, each trained on its sample through the tool.
    void buildThreeLanguages() const
    {
        // The order fixes the positions in the database: eng is 0, ger 1 and czc 2. Tests pass
        // these numbers to storedProfile().
        const struct {
            const char *code;
            const char *english;
            const QString &sample;
        } languages[] = {{"eng", "English", English}, {"ger", "German", German}, {"czc", "Czech", Czech}};
        for (const auto &language : languages) {
            ASSERT_EQ(runOn({"add", language.code, "native", "czech", language.english, "esperanto"}).status, 0);
            // With no file named, the tool learns from standard input, where the sample is passed
            // as UTF-8. A failed ASSERT leaves just this helper; a test that must stop as well
            // wraps the call in ASSERT_NO_FATAL_FAILURE.
            const ToolRun trained = runOn({"train", language.code}, language.sample.toUtf8());
            ASSERT_EQ(trained.status, 0) << trained.error.toStdString();
        }
    }

    QLocale locale = QLocale::c();  // the user's locale, as the tool sees it
    QTemporaryDir programFolder;
    QTemporaryDir dataFolder;
    QTemporaryDir work;
};

// The tool's tests over a table: each row its own test.
template<typename Row>
class CliCases : public CliTest, public testing::WithParamInterface<Row> {};

TEST_F(CliTest, HelpAndVersionOfTheTool)
{
    const ToolRun tool = run({"--help"});
    EXPECT_EQ(tool.status, 0);
    EXPECT_TRUE(tool.output.startsWith("Usage: quendra-cli [--db PATH] COMMAND")) << tool.output.toStdString();
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The macro is a string literal joined to its neighbours by the compiler, so the expected line
    // follows the project's version by itself.
    EXPECT_EQ(version.output, "quendra-cli " QUENDRA_PROJECT_VERSION "\n");
}

// The help texts are written out; they must still name every interface language of the table.
TEST_F(CliTest, HelpNamesEveryInterfaceLanguage)
{
    // The expected pieces are built from the table of interface languages, so a language added
    // there fails this test until the written help follows. Codes are joined as in "eng|esp", and
    // an English name such as "Czech" becomes the argument "CZECH-NAME".
    QStringList codes;
    QStringList nameArguments;
    for (const InterfaceLanguage &language : InterfaceLanguages) {
        codes << QString::fromLatin1(language.code);
        nameArguments << QString::fromUtf8(language.englishName).toUpper() + QStringLiteral("-NAME");
    }
    const QString interfaceValues = QStringLiteral("languages [--interface %1]").arg(codes.join(QLatin1Char('|')));
    const QString addArguments = QStringLiteral("CODE NATIVE-NAME %1\n").arg(nameArguments.join(QLatin1Char(' ')));
    const QString inWords =
        QStringLiteral("(%1; default English)").arg(InterfaceLanguagesInWords(&InterfaceLanguage::englishName, "or"));

    const QString tool = run({"--help"}).output;
    EXPECT_TRUE(tool.contains(interfaceValues)) << tool.toStdString();
    EXPECT_TRUE(tool.contains(addArguments)) << tool.toStdString();
    // The command's own help is held to the same list of values as the tool's help, and has to
    // give the languages in words too.
    const QString languages = run({"languages", "--help"}).output;
    EXPECT_TRUE(languages.contains(interfaceValues)) << languages.toStdString();
    EXPECT_TRUE(languages.contains(inWords)) << languages.toStdString();
    const QString add = run({"add", "--help"}).output;
    EXPECT_TRUE(add.contains(addArguments)) << add.toStdString();
}

// The parameter is the command's name itself, which also names the test: "identify" gives
// "Identify".
class CommandHelp : public CliCases<const char *> {};

TEST_P(CommandHelp, BeginsWithItsUsageLine)
{
    const char *command = GetParam();
    const ToolRun help = run({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: quendra-cli %1").arg(command)));
    // The two ways to ask for a command's help must give the same text.
    EXPECT_EQ(run({"help", command}).output, help.output);
}

// The help and the parser read one table: every option the help names is
// one the command takes (a wrong value, a value for a switch or too few
// arguments are other mistakes).
TEST_P(CommandHelp, NamesOnlyOptionsTheCommandTakes)
{
    const char *command = GetParam();
    const QString help = run({command, "--help"}).output;
    QStringList named;
    // Collects the long options and -H from the help. The lookbehind refuses a match right after a
    // letter, digit, underscore or dash, so "x-H" gives nothing, while "--min-count" is taken once
    // and whole.
    for (const QRegularExpressionMatch &match : QRegularExpression(QStringLiteral("(?<![\\w-])(--[a-z-]+|-H)\\b")).globalMatch(help))
        named.append(match.captured(1));
    // A help text may name an option several times; one run for each is enough.
    named.removeDuplicates();
    for (const QString &option : named) {
        // The status is not checked, since "=-1" is a mistake for many options. What counts is
        // that the error is some other one than an unknown option.
        const ToolRun result = runOn({command, option + QStringLiteral("=-1")});
        EXPECT_FALSE(result.error.contains(QStringLiteral("unknown option"))) << command << ' ' << option.toStdString();
    }
}

// The tool's list of commands (and so the manual page's) names every option
// each command's own help names.
TEST_P(CommandHelp, OptionsAreAllInTheToolsCommandList)
{
    const char *command = GetParam();
    const QString tool = run({"--help"}).output;
    // Cuts the command's entry out of the tool's help. It starts on a line with two spaces and the
    // command, and ends before the next line that has two spaces and a letter, or before an empty
    // line. As the dot matches line breaks too, continuation lines indented deeper stay in the
    // entry.
    const QRegularExpressionMatch entry =
        QRegularExpression(QStringLiteral("\n  %1 (.*?)\n(?=  [a-z]|\n)").arg(command),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(tool);
    ASSERT_TRUE(entry.hasMatch()) << command;
    const QString help = run({command, "--help"}).output;
    for (const QRegularExpressionMatch &match : QRegularExpression(QStringLiteral("(?<![\\w-])(--[a-z-]+|-H)\\b")).globalMatch(help)) {
        // -H stands for --with-filename there.
        const QString option = match.captured(1) == u"--with-filename" ? QStringLiteral("-H") : match.captured(1);
        // These two are not expected to be repeated in each command's entry.
        if (option != u"--help" && option != u"--db") {
            EXPECT_TRUE(entry.captured(1).contains(option)) << command << ' ' << option.toStdString();
        }
    }
}

// Each test above runs once per name, as in "CliTest/CommandHelp.BeginsWithItsUsageLine/Identify".
// A new command is covered once its name is added to this list.
INSTANTIATE_TEST_SUITE_P(CliTest, CommandHelp,
                         testing::Values("identify", "train", "add", "languages", "ngrams", "compare", "similarity",
                                         "translate"),
                         CaseName());

// A row is written as its name and then the arguments: the first string initialises the NamedCase
// base. Several tables share this type, and each test decides whether --db is put in front.
struct ArgumentsCase : NamedCase {
    QStringList arguments;
};

// These rows are passed to run(), which puts no --db before them, so a row can place that option
// itself or leave its path out.
const ArgumentsCase WrongUsageCases[] = {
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
    {"unknown code system", {"languages", "--codes", "bcp47"}},
    {"train without code", {"train"}},
    {"compare one code", {"compare", "eng"}},
    {"similarity of one language", {"similarity", "eng"}},
    {"similarity in an unknown format", {"similarity", "--format", "jsonl"}},
    {"names by the program's code", {"similarity", "--names", "czc"}},
    {"empty database path", {"--db=", "languages"}},
    {"empty database path after the command", {"languages", "--db="}},
    {"database option without a path", {"--db"}},
    // Translating uses no database: --db stands only before the command.
    {"database path after translate", {"translate", "--db", "x.xml", "--list"}},
    {"unusable address beside --list", {"translate", "--list", "--address", "ftp://host"}},
    {"no jobs", {"identify", "--jobs", "0"}},
    {"unknown encoding", {"identify", "--encoding", "no-such-encoding"}},
    {"train in an unknown encoding", {"train", "--encoding=klingon", "eng"}},
    {"no least count", {"train", "--min-count", "0", "eng"}},
    {"unknown method", {"identify", "--method", "guess"}},
    {"confidences of the distance", {"identify", "--method", "distance", "--scores"}},
    {"confidence bound for the distance", {"identify", "--min-confidence", "0.5"}},
    {"confidence bound above one", {"identify", "--method", "likelihood", "--min-confidence", "1.5"}},
    {"confidence bound not a number", {"identify", "--method", "likelihood", "--min-confidence", "high"}},
};

class WrongUsage : public CliCases<ArgumentsCase> {};

TEST_P(WrongUsage, IsReportedWithStatusTwo)
{
    const ToolRun result = run(GetParam().arguments);
    // A wrong command line gives nothing on standard output, so a script reading that stream does
    // not take the complaint for an answer.
    EXPECT_EQ(result.status, cli::WrongUsage);
    EXPECT_TRUE(result.output.isEmpty());
    EXPECT_TRUE(result.error.startsWith("quendra-cli: "));
    EXPECT_FALSE(QFile::exists(database()));
}

INSTANTIATE_TEST_SUITE_P(CliTest, WrongUsage, testing::ValuesIn(WrongUsageCases), CaseName());

TEST_F(CliTest, AddedLanguagesAreListedInEveryInterfaceLanguage)
{
    ASSERT_EQ(runOn({"add", "czc", "Čeština", "Čeština", "Czech", "Ĉeĥa"}).status, 0);
    // "--" ends the options, so "-x" is taken as a language code. The texts also carry characters
    // with a meaning in XML and an empty Czech name, which must come back unchanged below.
    ASSERT_EQ(runOn({"add", "--", "-x", "<&>", "", "Dash \"x\"", "Streko"}).status, 0);

    EXPECT_EQ(runOn({"languages"}).output, "czc\tCzech\n-x\tDash \"x\"\n");
    EXPECT_EQ(runOn({"languages", "--interface", "esp"}).output, "czc\tĈeĥa\n-x\tStreko\n");
    // The user's own code has no ISO code and stays as it is.
    EXPECT_EQ(runOn({"languages", "--codes", "iso639-3"}).output, "ces\tCzech\n-x\tDash \"x\"\n");
    // The empty Czech name still gets its line: the code, the tab and nothing after it.
    EXPECT_EQ(runOn({"languages", "--interface=czc"}).output, "czc\tČeština\n-x\t\n");
    EXPECT_EQ(run({"languages", "--db", database()}).output, runOn({"languages"}).output);
    // Of two --db, before the command and after it, the last is used.
    EXPECT_EQ(run({"--db", work.filePath("none.xml"), "languages", "--db", database()}).output,
              runOn({"languages"}).output);
    // The same rule the other way round: the last --db names a file that is not there, so the run
    // fails although the first one exists.
    EXPECT_EQ(run({"--db", database(), "--db", work.filePath("none.xml"), "languages"}).status, cli::Failure);

    // The file holds the languages as the add-language dialog makes them.
    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    ASSERT_EQ(stored.languageCount(), 2);
    EXPECT_EQ(stored.nativeName(1), "<&>");
    // A language that was added but not trained has no profile at all, which is not the same as an
    // empty one.
    EXPECT_FALSE(stored.hasStoredProfile(1));
}

struct KnownCodeCase : NamedCase {
    const char *code;
};

// Codes that differ only in case count as the same when a language is added.
const KnownCodeCase KnownCodeCases[] = {
    {"as it is", "slo"},
    {"in capitals", "SLO"},
    {"in mixed case", "sLo"},
};

class KnownCode : public CliCases<KnownCodeCase> {};

TEST_P(KnownCode, IsRefusedAndChangesNothing)
{
    ASSERT_EQ(runOn({"add", "slo", "Slovensky", "Slovenština", "Slovak", "Slovaka"}).status, 0);
    const QByteArray before = ReadFile(database());
    // The names differ from those of the language already stored, so the refusal can come from the
    // code alone.
    const ToolRun again = runOn({"add", GetParam().code, "n", "c", "British", "o"});
    EXPECT_EQ(again.status, cli::Failure);
    EXPECT_TRUE(again.error.contains("already has \"slo\"")) << again.error.toStdString();
    // Compared byte by byte: a refused command must not even write the same languages out again in
    // another form.
    EXPECT_EQ(ReadFile(database()), before);
}

INSTANTIATE_TEST_SUITE_P(CliTest, KnownCode, testing::ValuesIn(KnownCodeCases), CaseName());

TEST_F(CliTest, TrainingMergesEachTextAsTheTrainingScreenDoes)
{
    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    const QString first = writeText("first.txt", English.toUtf8());
    const QString second = writeText("second.txt", "Everyone has the right to education.");
    // Two files in one run must give what two separate merges give, one after the other, as the
    // expected database below is built.
    const ToolRun trained = runOn({"train", "eng", first, second});
    ASSERT_EQ(trained.status, 0) << trained.error.toStdString();

    LanguageDatabase expected;
    expected.appendLanguage({"eng", "English", "Angličtina", "English", "Angla"});
    // CleanText() is left out here although the tool cleans its input unless --raw is given. That
    // works as long as cleaning does not change what is counted in these two texts.
    expected.mergeIntoStoredProfile(0, BuildFrequencyProfile(SplitIntoWords(English)));
    expected.mergeIntoStoredProfile(0, BuildFrequencyProfile(SplitIntoWords("Everyone has the right to education.")));

    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(stored.storedProfile(0), expected.storedProfile(0));
}

// With --min-count the texts are learnt together; an n-gram new to the
// language that they hold too few times is left out, one it has is added.
TEST_F(CliTest, TrainingWithLeastCountLearnsOnlyFrequentNGrams)
{
    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    // Learnt without a least count, so each of its n-grams is stored however rare it is. This puts
    // "c" into the language before the next run.
    ASSERT_EQ(runOn({"train", "eng"}, "zyc").status, 0);
    const QString first = writeText("first.txt", "the cat");
    const QString second = writeText("second.txt", "the hat");
    // Counted together, the two texts hold "t" four times, "h" three times and "the" twice. "ca"
    // comes once and is new, so it is left out. "c" comes once as well but is already known, so it
    // goes from 1 to 2.
    const ToolRun trained = runOn({"train", "--min-count", "2", "eng", first, second});
    ASSERT_EQ(trained.status, 0) << trained.error.toStdString();

    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    const std::optional<FrequencyProfile> profile = stored.storedProfile(0);
    ASSERT_TRUE(profile);
    // Put into a hash because the order of the entries is not what is tested here.
    QHash<QString, qint32> values;
    for (const Frequency &entry : profile->entries)
        values.insert(entry.sequence, entry.value);
    const QHash<QString, qint32> expected = {
        {"z", 1}, {"y", 1}, {"c", 2}, {"_z", 1}, {"zy", 1}, {"yc", 1}, {"c_", 1}, {"_zy", 1}, {"zyc", 1}, {"yc_", 1},
        {"t", 4}, {"h", 3}, {"e", 2}, {"a", 2}, {"_t", 2}, {"th", 2}, {"he", 2}, {"e_", 2}, {"at", 2}, {"t_", 2},
        {"_th", 2}, {"the", 2}, {"he_", 2}, {"at_", 2}};
    EXPECT_EQ(values, expected);
    // The corpus size counts just what was kept: 10 n-grams from "zyc", 31 from those that reached
    // the least count, and 1 for the further "c".
    EXPECT_EQ(profile->corpusSize, 10 + 31 + 1);
}

// The arguments come from a function, since the paths in them exist only once the fixture has made
// its folders. The lambdas in the table capture nothing and so convert to this pointer.
struct TrainingFailureCase : NamedCase {
    QStringList (*arguments)(const QString &text, const QTemporaryDir &work);
};

// The first row uses "ENG" while the database has "eng": training wants the code exactly as
// stored, although adding a language ignores case.
const TrainingFailureCase TrainingFailureCases[] = {
    {"unknown code", [](const QString &text, const QTemporaryDir &) { return QStringList{"train", "ENG", text}; }},
    {"missing file after a good one",
     [](const QString &text, const QTemporaryDir &work) {
         // The good text comes first, so the test would notice if it were saved before the missing
         // one is found.
         return QStringList{"train", "eng", text, work.filePath("missing.txt")};
     }},
    {"a folder", [](const QString &, const QTemporaryDir &work) { return QStringList{"train", "eng", work.path()}; }},
};

class TrainingFailure : public CliCases<TrainingFailureCase> {};

TEST_P(TrainingFailure, ChangesNothing)
{
    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    const QByteArray before = ReadFile(database());
    const QString text = writeText("text.txt", English.toUtf8());

    const ToolRun result = runOn(GetParam().arguments(text, work));
    EXPECT_EQ(result.status, cli::Failure);
    EXPECT_FALSE(result.error.isEmpty());
    // The language was there but untrained, and it must stay so to the last byte.
    EXPECT_EQ(ReadFile(database()), before);
}

INSTANTIATE_TEST_SUITE_P(CliTest, TrainingFailure, testing::ValuesIn(TrainingFailureCases), CaseName());

struct TrainingTextCase : NamedCase {
    QByteArray text;
};

// Texts with zero bytes state their length, since a plain literal would end at the first zero:
// "Hello wor", the zero and "ld again" with its line break make 19. Some literals are split after
// a hex escape because a following "a", "b", "c" or "d" would be read as one more hex digit.
const TrainingTextCase TrainingTextCases[] = {
    {"a zero byte inside a word", QByteArray("Hello wor\0ld again\n", 19)},
    {"UTF-16 without a byte-order mark", QByteArray("H\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d\0", 22)},
    {"byte-order marks inside words", "h\xEF\xBB\xBF" "a \xEF\xBB\xBFh h \xEF\xBB\xBF" "a\xEF\xBB\xBF\n"},
    {"controls XML cannot hold", "a\x01" "b\fc \x1F\x0B" "d\n"},
    {"U+FFFE and U+FFFF", "a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c\n"},
};

class TrainingText : public CliCases<TrainingTextCase> {};

// Whatever a text holds, what training stores reads back as counted, and the
// language stays usable by every command.
TEST_P(TrainingText, IsStoredAsCountedAndKeepsTheLanguageUsable)
{
    ASSERT_NO_FATAL_FAILURE(buildThreeLanguages());
    const QString path = writeText("in.txt", GetParam().text);
    const ToolRun trained = runOn({"train", "eng", path});
    ASSERT_EQ(trained.status, 0) << trained.error.toStdString();
    // The second run adds the same text to statistics read back from the file, so a count that
    // changed on its way through the XML would show up in the comparison.
    const ToolRun again = runOn({"train", "eng", path});
    ASSERT_EQ(again.status, 0) << again.error.toStdString();

    LanguageDatabase expected;
    expected.appendLanguage({"eng", "English", "czech", "English", "esperanto"});
    // The expectation follows the tool's own steps: decode, clean, split into words, count. It is
    // merged twice, once for each run above.
    const FrequencyProfile text = BuildFrequencyProfile(SplitIntoWords(CleanText(QString::fromUtf8(GetParam().text))));
    expected.mergeIntoStoredProfile(0, BuildFrequencyProfile(SplitIntoWords(English)));
    expected.mergeIntoStoredProfile(0, text);
    expected.mergeIntoStoredProfile(0, text);
    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    const std::optional<FrequencyProfile> profile = stored.storedProfile(stored.findLanguage("eng"));
    // Checked before the profile is dereferenced below.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile, expected.storedProfile(0));
    // Each n-gram as the counting made it, not as a reader of the file may change it.
    QHash<QString, qint32> values;
    for (const Frequency &entry : profile->entries)
        values.insert(entry.sequence, entry.value);
    // "At least" because the English sample may hold the same n-gram. One that was lost in the
    // file gives 0 and fails.
    for (const Frequency &entry : text.entries)
        EXPECT_GE(values.value(entry.sequence), 2 * entry.value) << entry.sequence.toStdString();

    // The commands must succeed without a word on standard error, so a warning about the stored
    // statistics fails the test as well.
    for (const QStringList &command : {QStringList{"identify", path}, QStringList{"identify", "--method", "likelihood", path},
                                       QStringList{"ngrams", "eng"}, QStringList{"compare", "eng", "ger"}}) {
        const ToolRun result = runOn(command);
        EXPECT_EQ(result.status, 0) << command.join(' ').toStdString() << ": " << result.error.toStdString();
        EXPECT_EQ(result.error, "") << command.join(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(CliTest, TrainingText, testing::ValuesIn(TrainingTextCases), CaseName());

TEST_F(CliTest, IdentifyGivesTheRankingOfTheIdentificationScreen)
{
    buildThreeLanguages();
    const ToolRun result = runOn({"identify", "--distances"}, "Jeder hat das Recht auf Bildung.");
    ASSERT_EQ(result.status, 0) << result.error.toStdString();

    LanguageDatabase stored;
    stored.LoadDatabase(database());
    const Identification ranking = RankAsTheScreen("Jeder hat das Recht auf Bildung.", stored);
    // Checked before the codes are used by index below.
    ASSERT_EQ(ranking.codes.size(), 3u);
    EXPECT_EQ(ranking.codes[0], "ger");
    // The expected line has the closest language with its distance, a tab, then the others
    // separated by commas, each distance with six decimals. It has the shape "ger:0.100000", a
    // tab, "eng:0.200000,czc:0.300000".
    QString expected = ranking.codes[0] + ':' + QString::number(ranking.scores[0], 'f', 6) + '\t';
    for (size_t i = 1; i < ranking.codes.size(); ++i)
        expected += (i > 1 ? "," : "") + ranking.codes[i] + ':' + QString::number(ranking.scores[i], 'f', 6);
    EXPECT_EQ(result.output, expected + '\n');
}

// The same check as for the distance, with the confidence added as a third field. It then runs the
// command without --method to see that the user's settings file is followed.
TEST_F(CliTest, IdentifyByLikelihoodWithConfidences)
{
    buildThreeLanguages();
    const QString text = QStringLiteral("Jeder hat das Recht auf Bildung.");
    LanguageDatabase stored;
    stored.LoadDatabase(database());
    const Identification ranking = RankAsTheScreen(text, stored, RankingMethod::Likelihood);
    ASSERT_EQ(ranking.codes.front(), "ger");
    QString expected;
    for (size_t i = 0; i < ranking.positions.size(); ++i) {
        // Nothing before the first entry, a tab before the second and a comma before each later
        // one.
        expected += i == 0 ? "" : i == 1 ? "\t" : ",";
        expected += ranking.codes[i] + ':' + QString::number(ranking.scores[i], 'f', 6) + ':'
                    + QString::number(ranking.confidences[i], 'f', 3);
    }
    // The method is left out on purpose, so the same arguments serve again once the settings file
    // chooses it.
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
    // Shows that the two methods do give different lines for this text; without it the comparison
    // above would prove little.
    EXPECT_NE(runOn({"identify", "--distances"}, text.toUtf8()).output,
              runOn({"identify", "--distances", "--method", "distance"}, text.toUtf8()).output);
}

// "und" for a text without letters, whatever the method, and below the
// confidence asked for; the alternatives then begin with the closest language.
// "{closest}" stands for the closest language of "in" with its confidence,
// "{above}" and "{below}" for bounds just above and below that confidence.
struct UnknownCase : NamedCase {
    // May hold the placeholders, which are filled in once the test has trained its database and
    // knows the confidence.
    QStringList arguments;
    QByteArray input;
    QString output;
};

// The pair "below the bound" and "at the bound" differs in which side of the confidence the bound
// lies on. The last row has three input lines, an empty one, one of dashes and a word, and so
// expects three answers.
const UnknownCase UnknownCases[] = {
    {"digits and punctuation by distance", {"identify", "--method", "distance"}, "12345 !!!", "und\t\n"},
    {"digits and punctuation by likelihood", {"identify", "--method", "likelihood", "--scores"}, "12, 34!", "und\t\n"},
    {"empty text by likelihood", {"identify", "--method=likelihood", "--min-confidence", "0.5"}, "", "und\t\n"},
    {"below the bound",
     {"identify", "--method", "likelihood", "--scores", "--alternatives", "1", "--min-confidence", "{above}"}, "in",
     "und\t{closest}\n"},
    {"at the bound",
     {"identify", "--method", "likelihood", "--scores", "--alternatives", "0", "--min-confidence", "{below}"}, "in",
     "{closest}\t\n"},
    {"below the bound as JSON",
     {"identify", "--method", "likelihood", "--format", "jsonl", "--alternatives", "0", "--min-confidence", "{above}"},
     "in", "{\"file\":\"-\",\"language\":\"und\",\"reason\":\"low-confidence\",\"alternatives\":[]}\n"},
    {"empty lines", {"identify", "--lines", "--alternatives", "0"}, "\n-- --\nRecht\n", "und\t\nund\t\nger\t\n"},
};

class IdentifyUnknown : public CliCases<UnknownCase> {};

TEST_P(IdentifyUnknown, AnswersUnd)
{
    buildThreeLanguages();
    LanguageDatabase stored;
    stored.LoadDatabase(database());
    // So short a text fits more than one of the languages, which keeps the confidence of the
    // closest one below certainty.
    const Identification ranking = RankAsTheScreen("in", stored, RankingMethod::Likelihood);
    const double confidence = ranking.confidences.front();
    // Leaves room for the bound above the confidence: 0.999 plus 0.0005 is still below 1, and a
    // bound over 1 is refused as wrong usage.
    ASSERT_LT(confidence, 0.999);
    const auto filled = [&](QString text) {
        // A confidence of 0.8124 gives "ger:0.812" for a closest "ger", 0.8129 as the bound above
        // and 0.8119 as the one below. Rounding to four decimals moves a bound by at most 0.00005,
        // so it stays on its side.
        return text.replace("{closest}", ranking.codes.front() + ':' + QString::number(confidence, 'f', 3))
            .replace("{above}", QString::number(confidence + 0.0005, 'f', 4))
            .replace("{below}", QString::number(confidence - 0.0005, 'f', 4));
    };
    QStringList arguments;
    for (const QString &argument : GetParam().arguments)
        arguments.append(filled(argument));
    const ToolRun result = runOn(arguments, GetParam().input);
    EXPECT_EQ(result.status, 0) << result.error.toStdString();
    // The expected output goes through the same filling as the arguments, so both speak of the
    // same confidence.
    EXPECT_EQ(result.output, filled(GetParam().output));
}

INSTANTIATE_TEST_SUITE_P(CliTest, IdentifyUnknown, testing::ValuesIn(UnknownCases), CaseName());

// A text of many blocks is counted as it is read, words running on from one
// block into the next: what is learnt and the answer are those of the whole text.
TEST_F(CliTest, LongTextIsLearntAndIdentifiedAsAWhole)
{
    // Both parts of this test compare the tool, which reads a file piece by piece, with the core
    // classes, which get the whole text at once. Cutting must leave no trace in the counts.
    buildThreeLanguages();
    // Grows by German and Czech samples in turn, each followed by noise with a running number, so
    // the pieces do not repeat exactly.
    QString text;
    // Noise and combining sequences that the blocks and parts the tool reads
    // cut at any place.
    for (int i = 0; text.size() < 600'000; ++i)
        text += (i % 2 ? Czech : German)
                + QStringLiteral(" Žluťoučký\U0001F600kůň https://example.com/%1 <a href=\"x\">Ku\u030Cera</a> ").arg(i);
    const QString file = writeText("long.txt", text.toUtf8());

    LanguageDatabase before;
    ASSERT_EQ(before.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    // Ranked before any training below, as that changes the Czech profile in the same file.
    const Identification ranking = RankAsTheScreen(text, before);
    // One job and four must give the same answer to the last decimal.
    for (const char *jobs : {"1", "4"}) {
        const ToolRun identified = runOn({"identify", "--jobs", jobs, "--distances", "--alternatives", "0", file});
        ASSERT_EQ(identified.status, 0) << identified.error.toStdString();
        EXPECT_EQ(identified.output, ranking.codes.front() + ':' + QString::number(ranking.scores[0], 'f', 6) + "\t\n")
            << jobs;
    }

    // Counted as it comes, in parts side by side, and with a word too long
    // for a part, after which the rest is counted as it comes.
    const QString longWord = text + QString(5 * 1024 * 1024, QLatin1Char('x')) + ' ' + text;
    // The number of jobs and the text for each round of training. The last round puts one word of
    // over five million letters between two copies of the text.
    const struct {
        const char *jobs;
        QString text;
    } trainings[] = {{"1", text}, {"4", text}, {"4", longWord}};
    // The position stays valid through the rounds, as training adds no language.
    const int czech = before.findLanguage("czc");
    // The rounds build on each other, because each leaves its training in the file. So the
    // expectation is loaded anew from the file before the tool runs, and the result after it.
    for (const auto &training : trainings) {
        LanguageDatabase expected;
        ASSERT_EQ(expected.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
        expected.mergeIntoStoredProfile(czech, BuildFrequencyProfile(SplitIntoWords(CleanText(training.text))));
        const ToolRun trained =
            runOn({"train", "--jobs", training.jobs, "czc", writeText("training.txt", training.text.toUtf8())});
        ASSERT_EQ(trained.status, 0) << trained.error.toStdString();
        LanguageDatabase after;
        ASSERT_EQ(after.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
        EXPECT_EQ(after.storedProfile(czech), expected.storedProfile(czech)) << training.jobs;
    }
}

// Noise is taken out before counting, for identifying and learning alike;
// --raw counts every character as it stands.
TEST_F(CliTest, RawCountsTheTextAsItStands)
{
    buildThreeLanguages();
    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    // Cleaning leaves no letters of this, which gives "und" below. Taken as it stands, the web
    // address and the tag do have letters to count.
    const QString noise = QStringLiteral("\U0001F600\U0001F600 https://example.com/x 2027 <b>");
    const QString file = writeText("noise.txt", noise.toUtf8());

    const ToolRun cleaned = runOn({"identify", file});
    ASSERT_EQ(cleaned.status, 0) << cleaned.error.toStdString();
    EXPECT_EQ(cleaned.output, "und\t\n");

    Identifier identifier;
    identifier.refresh(stored, QLocale::c(), RankingMethod::Distance);
    Identifier::Buffers buffers;
    // Tells the identifier to skip the cleaning, as --raw does for the tool.
    buffers.form = TextForm::AsGiven;
    Identification raw;
    identifier.rank(noise, buffers, raw);
    // If the raw text had no answer either, the comparison below would have no closest language to
    // read.
    ASSERT_TRUE(raw.answered());
    const ToolRun rawRun = runOn({"identify", "--raw", "--alternatives", "0", "--distances", file});
    ASSERT_EQ(rawRun.status, 0) << rawRun.error.toStdString();
    EXPECT_EQ(rawRun.output, raw.codes.front() + ':' + QString::number(raw.scores[0], 'f', 6) + "\t\n");

    const QString text = QStringLiteral("Wir sehen uns morgen: www.example.de, info@example.de #Treffen");
    const QString training = writeText("training.txt", text.toUtf8());
    const int german = stored.findLanguage("ger");
    // Trains twice into the same file, first cleaned and then raw. Each round takes the file as it
    // is at that moment for its expectation.
    for (const bool asGiven : {false, true}) {
        LanguageDatabase expected;
        ASSERT_EQ(expected.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
        expected.mergeIntoStoredProfile(german, BuildFrequencyProfile(SplitIntoWords(asGiven ? text : CleanText(text))));
        QStringList arguments = {"train", "ger", training};
        // Goes right after the command's name: "train --raw ger" and the file.
        if (asGiven)
            arguments.insert(1, "--raw");
        ASSERT_EQ(runOn(arguments).status, 0);
        LanguageDatabase after;
        ASSERT_EQ(after.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
        EXPECT_EQ(after.storedProfile(german), expected.storedProfile(german)) << asGiven;
        ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    }
    // Makes sure that cleaning changes this text at all, or the two rounds would expect the same
    // counts.
    EXPECT_NE(CleanText(text), text);
}

TEST_F(CliTest, IdentifyOneLineForEachTextOrEachInputLine)
{
    buildThreeLanguages();
    // The file begins with a UTF-8 byte-order mark, which must not disturb the answer.
    const QString czech = writeText("czech.txt", "\xEF\xBB\xBF" + QStringLiteral("Každý má právo na vzdělání.").toUtf8());
    const QString english = writeText("english.txt", "Everyone has the right\nto education.\n");

    // Several files: each answer after its file's name, as grep does.
    QStringList both = runOn({"identify", czech, english}).output.split('\n');
    // Two answers and the empty piece after the last line break.
    ASSERT_EQ(both.size(), 3);
    ASSERT_TRUE(both[0].startsWith(czech + '\t') && both[1].startsWith(english + '\t'));
    // Takes off the file name and its tab, leaving the line that a single file would give.
    both[0].remove(0, czech.size() + 1);
    both[1].remove(0, english.size() + 1);
    // The closest language is certain, but the order of the other two is left open.
    EXPECT_TRUE(QRegularExpression("^czc\t(eng,ger|ger,eng)$").match(both[0]).hasMatch()) << both[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^eng\t(czc,ger|ger,czc)$").match(both[1]).hasMatch()) << both[1].toStdString();
    // The first 7 characters are "eng", the tab and the three letters of the first alternative. A
    // single file is answered without its name.
    EXPECT_EQ(runOn({"identify", "--alternatives", "1", english}).output, both[1].left(7) + '\n');
    EXPECT_EQ(runOn({"identify", "--alternatives=0", english}).output, "eng\t\n");

    // Lines, with CR LF and an empty line, from standard input and from a file.
    const QByteArray lines = "Everyone has the right to education.\r\n\r\nJeder hat das Recht auf Bildung.\n"
                             + QStringLiteral("Každý má právo na vzdělání.").toUtf8();
    // Reads standard input because no file is named. The same lines must give the same output from
    // a file and from "-" below.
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

TEST_F(CliTest, IdentifySegmentsOneLinePerSpan)
{
    buildThreeLanguages();
    // Offsets in code points: the emoji is one, the CR LF two.
    const QString text = English + QStringLiteral(" \U0001F600\r\n") + German;
    // Where the German begins: after the English come a space, the emoji and CR LF, which are 1 +
    // 1 + 2 = 4 code points. The expected spans thus leave all of this with the English.
    const qsizetype split = English.size() + 4;
    // Counted after conversion to UCS-4, because the emoji takes two units in a QString and size()
    // would be one too large.
    const qsizetype length = qsizetype(text.toUcs4().size());
    // The second span starts where the first ends, so the spans cover the text without a gap or an
    // overlap.
    const QString expected = QStringLiteral("0\t%1\teng\t1.000\n%1\t%2\tger\t1.000\n").arg(split).arg(length);
    const ToolRun byLikelihood = runOn({"identify", "--segments", "--method", "likelihood"}, text.toUtf8());
    ASSERT_EQ(byLikelihood.status, 0) << byLikelihood.error.toStdString();
    EXPECT_EQ(byLikelihood.output, expected);

    // The distance gives no confidence: the column stays empty, null in JSON.
    EXPECT_EQ(runOn({"identify", "--segments"}, text.toUtf8()).output,
              QStringLiteral("0\t%1\teng\t\n%1\t%2\tger\t\n").arg(split).arg(length));
    const QString file = writeText("mixed.txt", text.toUtf8());
    EXPECT_EQ(runOn({"identify", "--segments", "--format", "jsonl", file}).output,
              QStringLiteral("{\"file\":%1,\"start\":0,\"end\":%2,\"code\":\"eng\",\"confidence\":null}\n"
                             "{\"file\":%1,\"start\":%2,\"end\":%3,\"code\":\"ger\",\"confidence\":null}\n")
                  .arg(cli::JsonString(file))
                  .arg(split)
                  .arg(length));
    // The expected text has two lines, and the file name belongs before each of them, so it is cut
    // after the first line break.
    EXPECT_EQ(runOn({"identify", "--segments", "-H", "--method", "likelihood", file}).output,
              file + '\t' + expected.left(expected.indexOf('\n') + 1) + file + '\t'
                  + expected.mid(expected.indexOf('\n') + 1));

    // Per line: the offsets count within the line; an empty line has no span;
    // a line without letters is one span "und".
    const QByteArray lines = (Czech + "\n\n12:30\n" + German + '\n').toUtf8();
    // size() counts UTF-16 units. It equals the code points here because neither sample holds a
    // character outside the basic plane.
    const QString czechEnd = QString::number(Czech.size());
    const QString germanEnd = QString::number(German.size());
    const ToolRun perLine =
        runOn({"identify", "--segments", "--lines", "--format", "jsonl", "--method", "likelihood"}, lines);
    ASSERT_EQ(perLine.status, 0) << perLine.error.toStdString();
    // The empty second line is counted though it has no span, so the numbers go 1, 3, 4. "12:30"
    // is five characters and ends at 5.
    EXPECT_EQ(perLine.output,
              "{\"file\":\"-\",\"line\":1,\"start\":0,\"end\":" + czechEnd + ",\"code\":\"czc\",\"confidence\":1.000}\n"
              "{\"file\":\"-\",\"line\":3,\"start\":0,\"end\":5,\"code\":\"und\",\"reason\":\"no-letters\",\"confidence\":null}\n"
              "{\"file\":\"-\",\"line\":4,\"start\":0,\"end\":" + germanEnd + ",\"code\":\"ger\",\"confidence\":1.000}\n");
    EXPECT_EQ(runOn({"identify", "--segments", "--lines", "--format", "jsonl", "--method", "likelihood", "--jobs", "3"},
                    lines)
                  .output,
              perLine.output);
    // --only takes German away: its text goes to the closest left.
    const ToolRun only = runOn({"identify", "--segments", "--only", "eng,czc"}, German.toUtf8());
    // Either of the two languages left may be the closest. What is tested is one span over the
    // whole text and no "ger".
    EXPECT_TRUE(only.output == "0\t" + germanEnd + "\teng\t\n" || only.output == "0\t" + germanEnd + "\tczc\t\n")
        << only.output.toStdString();
}

TEST_F(CliTest, IdentifyOnSeveralThreadsGivesTheOutputOfOne)
{
    buildThreeLanguages();
    // Lines of every length from none to a few sentences, in all three languages.
    const QString samples[] = {English, German, Czech};
    QByteArray lines;
    for (int i = 0; i < 3000; ++i) {
        const QString &sample = samples[i % 3];
        lines += sample.mid((i * 37) % sample.size(), (i * 13) % 160).toUtf8() + '\n';
    }
    const QString file = writeText("lines.txt", lines);
    for (const QStringList &options : {QStringList{"--distances"}, QStringList{"--alternatives", "1"}}) {
        const ToolRun one = runOn(QStringList{"identify", "--lines", "--jobs", "1"} + options, lines);
        ASSERT_EQ(one.status, 0) << one.error.toStdString();
        EXPECT_EQ(one.output.count('\n'), 3000);
        EXPECT_EQ(runOn(QStringList{"identify", "--lines", "--jobs", "4"} + options, lines).output, one.output);
        // The same file before and after standard input: 3 times 3000 lines. With several jobs the
        // answers must still come in the order of the arguments.
        const QStringList several{"identify", "--lines", file, "-", file};
        const ToolRun named = runOn(several + QStringList{"--jobs", "1"} + options, lines);
        EXPECT_EQ(named.output.count('\n'), 9000);
        EXPECT_EQ(runOn(several + QStringList{"--jobs", "4"} + options, lines).output, named.output);
    }

    QStringList files;
    // Overlapping pieces of 300 to 1367 bytes. They are cut by bytes and may split a letter, so
    // the test looks at the status and the answers and not at standard error.
    for (int i = 0; i < 12; ++i)
        files << writeText(QStringLiteral("text%1.txt").arg(i), lines.mid(i * 1000, 300 + i * 97));
    const ToolRun one = runOn(QStringList{"identify", "--jobs", "1", "--distances"} + files);
    ASSERT_EQ(one.status, 0) << one.error.toStdString();
    // Without --lines a file is one text, whatever line breaks it holds, so twelve files give
    // twelve answers.
    EXPECT_EQ(one.output.count('\n'), 12);
    EXPECT_EQ(runOn(QStringList{"identify", "--jobs", "4", "--distances"} + files).output, one.output);
}

const QString CzechSentences = QStringLiteral("Každý má právo na vzdělání. Všichni lidé rodí se svobodní.");

// The bytes come from a function, so the encoders run inside the test and not while the table is
// being set up.
struct EncodingCase : NamedCase {
    QByteArray (*bytes)();
    QStringList options;
};

// The first two rows give no option and must be recognised by their byte-order mark. The UTF-32
// mark holds zero bytes and so states its length. windows-1250 has no mark, which is why that row
// names it.
const EncodingCase EncodingCases[] = {
    {"utf16 with its mark", [] { return "\xFE\xFF" + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(CzechSentences)); }, {}},
    {"utf32 with its mark", [] { return QByteArray("\xFF\xFE\0\0", 4) + QByteArray(QStringEncoder(QStringConverter::Utf32LE).encode(CzechSentences)); }, {}},
    {"windows-1250 named", [] { return QByteArray(QStringEncoder("windows-1250").encode(CzechSentences)); },
     {"--encoding", "windows-1250"}},
};

class TextInOtherEncoding : public CliCases<EncodingCase> {};

TEST_P(TextInOtherEncoding, GivesTheAnswerOfUtf8)
{
    buildThreeLanguages();
    const ToolRun expected = runOn({"identify", "--distances", writeText("utf8.txt", CzechSentences.toUtf8())});
    // The answer to compare with must itself be Czech, or two equally wrong answers would pass.
    // The file's name is not part of the output for a single file, so the two runs can be compared
    // as they are.
    ASSERT_TRUE(expected.output.startsWith("czc:"));
    const QString file = writeText("encoded.txt", GetParam().bytes());
    const ToolRun answered = runOn(QStringList{"identify", "--distances"} + GetParam().options + QStringList{file});
    EXPECT_EQ(answered.output, expected.output);
    // Reading another encoding must not bring the warning about malformed UTF-8 either.
    EXPECT_TRUE(answered.error.isEmpty()) << answered.error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CliTest, TextInOtherEncoding, testing::ValuesIn(EncodingCases), CaseName());

// Said once, with the file and where, and the text still used.
TEST_F(CliTest, MalformedUtf8IsWarnedAboutWithItsFirstByte)
{
    buildThreeLanguages();
    // The first bad byte is at offset 11: "Každý" takes 7 bytes as two of its letters need two
    // each, the space 1 and "má" 3. The second bad byte must not bring a warning of its own.
    const QString broken = writeText("broken.txt", "Každý má\xFF právo\xFE na vzdělání.");
    for (const QStringList &command : {QStringList{"identify"}, QStringList{"identify", "--lines"}}) {
        const ToolRun answered = runOn(command + QStringList{broken});
        EXPECT_EQ(answered.status, 0);
        EXPECT_TRUE(answered.output.startsWith("czc\t"));
        EXPECT_EQ(answered.error, "quendra-cli: warning: " + broken
                                      + " is not valid UTF-8 from byte offset 11 on; malformed bytes are read as "
                                        "U+FFFD\n");
    }
    // The text ends in the middle of a two-byte letter, after the 5 bytes of "Praha". So an
    // incomplete end has to be noticed too, and standard input is called by that name.
    const ToolRun trained = runOn({"train", "czc", "-"}, "Praha\xC3");
    EXPECT_EQ(trained.status, 0);
    EXPECT_TRUE(trained.error.contains("standard input is not valid UTF-8 from byte offset 5 on"))
        << trained.error.toStdString();
}

// The plain answer for a Czech text in a file, from which each row builds the
// arguments and the answer it expects.
struct PlainAnswer {
    // Passed on the command line by most rows, and expected back in the output where the row asks
    // for the name.
    QString file;
    QString closest;               // code:distance
    QStringList alternatives;      // code:distance each
    // The code of the second alternative, without its distance. Which language that is depends on
    // the ranking, so rows ask for it here.
    QString third() const { return alternatives[1].section(':', 0, 0); }
};

// Exchanges the code at the front of a "code:distance" entry and keeps the rest, so "czc:0.250000"
// becomes "cs:0.250000". It knows the three trained languages: an entry that is neither czc nor
// eng is taken for ger.
QString Iso639_1(const QString &entry)
{
    return entry.startsWith("czc") ? "cs" + entry.mid(3) : entry.startsWith("eng") ? "en" + entry.mid(3) : "de" + entry.mid(3);
}

// The functions get the plain answer and return what to add to the command and the line to expect,
// without its line break.
struct ScriptCase : NamedCase {
    QStringList (*arguments)(const PlainAnswer &);
    QString (*expected)(const PlainAnswer &);
};

// The rows change how an answer is written or which languages may take part. The distances must
// stay those of the plain answer, so the expectations are cut and joined from it.
const ScriptCase ScriptCases[] = {
    {"file name asked for", [](const PlainAnswer &a) { return QStringList{"-H", a.file}; },
     [](const PlainAnswer &a) { return a.file + '\t' + a.closest + '\t' + a.alternatives.join(','); }},
    {"file name of standard input", [](const PlainAnswer &) { return QStringList{"--with-filename", "-"}; },
     [](const PlainAnswer &a) { return "-\t" + a.closest + '\t' + a.alternatives.join(','); }},
    {"ISO 639-1 codes", [](const PlainAnswer &a) { return QStringList{"--codes", "iso639-1", a.file}; },
     [](const PlainAnswer &a) {
         return Iso639_1(a.closest) + '\t' + Iso639_1(a.alternatives[0]) + ',' + Iso639_1(a.alternatives[1]);
     }},
    // The candidates left keep their distances and their order.
    {"only two", [](const PlainAnswer &a) { return QStringList{"--only", "czc," + a.third(), a.file}; },
     [](const PlainAnswer &a) { return a.closest + '\t' + a.alternatives[1]; }},
    {"ignoring the closest", [](const PlainAnswer &a) { return QStringList{"--ignore=czc", a.file}; },
     [](const PlainAnswer &a) { return a.alternatives.join('\t'); }},
    {"only, in ISO codes",
     [](const PlainAnswer &a) { return QStringList{"--codes=iso639-3", "--only", "ces", a.file}; },
     [](const PlainAnswer &a) { return "ces" + a.closest.mid(3) + '\t'; }},
    {"JSON Lines", [](const PlainAnswer &a) { return QStringList{"--format", "jsonl", "--alternatives", "1", a.file}; },
     [](const PlainAnswer &a) {
         return QStringLiteral("{\"file\":\"%1\",\"language\":\"czc\",\"distance\":%2,\"alternatives\":[{\"language\":\"%3\","
                               "\"distance\":%4}]}")
             .arg(a.file, a.closest.mid(4), a.alternatives[0].section(':', 0, 0), a.alternatives[0].section(':', 1));
     }},
};

class IdentifyForScripts : public CliCases<ScriptCase> {};

TEST_P(IdentifyForScripts, WritesWhatIsAsked)
{
    buildThreeLanguages();
    PlainAnswer plain;
    plain.file = writeText("czech.txt", QStringLiteral("Každý má právo na vzdělání.").toUtf8());
    // The plain line is the closest entry, a tab and the other two with a comma between them.
    // Trimming takes off the final line break.
    const QStringList all = runOn({"identify", "--distances", plain.file}).output.trimmed().split('\t');
    ASSERT_EQ(all.size(), 2);
    plain.closest = all[0];
    plain.alternatives = all[1].split(',');
    ASSERT_EQ(plain.alternatives.size(), 2);
    ASSERT_TRUE(plain.closest.startsWith("czc:"));

    // The same text is passed on standard input as well, so the row that names "-" finds the text
    // its expectation was made from.
    const ToolRun result = runOn(QStringList{"identify", "--distances"} + GetParam().arguments(plain),
                                 QStringLiteral("Každý má právo na vzdělání.").toUtf8());
    EXPECT_EQ(result.status, 0) << result.error.toStdString();
    EXPECT_EQ(result.output, GetParam().expected(plain) + '\n');
}

INSTANTIATE_TEST_SUITE_P(CliTest, IdentifyForScripts, testing::ValuesIn(ScriptCases), CaseName());

TEST_F(CliTest, IdentifyForScriptsLineByLineInJsonLines)
{
    buildThreeLanguages();
    const ToolRun lines = runOn({"identify", "--format=jsonl", "--lines", "--alternatives=0", "--only", "eng,ger"},
                                "Everyone has the right to education.\nJeder hat das Recht auf Bildung.\n");
    // The raw string has its own delimiter "re" because the pattern contains a closing bracket
    // followed by a quote, which would end a plain one. The distance must be below 1 and have six
    // decimals.
    const QRegularExpression line(R"re(^\{"file":"-","line":(\d),"language":"(\w+)","distance":0\.\d{6},"alternatives":\[\]\}$)re");
    const QStringList answers = lines.output.trimmed().split('\n');
    ASSERT_EQ(answers.size(), 2) << lines.output.toStdString();
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch match = line.match(answers[i]);
        ASSERT_TRUE(match.hasMatch()) << answers[i].toStdString();
        // The line numbers in the output begin at 1.
        EXPECT_EQ(match.captured(1).toInt(), i + 1);
        EXPECT_EQ(match.captured(2), i == 0 ? "eng" : "ger");
    }
}

struct StatusCase : NamedCase {
    QStringList arguments;
    int status;
};

// A mistake that shows in the arguments alone is wrong usage. One that shows only against the
// languages in the database is a failure. A list with just a comma names no code and belongs to
// the first kind.
const StatusCase ScriptFailureCases[] = {
    {"unknown format", {"--format", "xml"}, cli::WrongUsage},
    {"unknown code system", {"--codes", "iso639-2"}, cli::WrongUsage},
    {"only an unknown code", {"--only", "czc,xyz"}, cli::Failure},
    {"ignoring every language", {"--ignore", "czc,eng,ger"}, cli::Failure},
    {"only nothing", {"--only", ","}, cli::WrongUsage},
};

class IdentifyForScriptsRefuses : public CliCases<StatusCase> {};

TEST_P(IdentifyForScriptsRefuses, WhatItCannotDo)
{
    buildThreeLanguages();
    const ToolRun result = runOn(QStringList{"identify"} + GetParam().arguments, "text");
    EXPECT_EQ(result.status, GetParam().status);
    // The text was there to be read, but no part of an answer may be written before the refusal.
    EXPECT_TRUE(result.output.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(CliTest, IdentifyForScriptsRefuses, testing::ValuesIn(ScriptFailureCases), CaseName());

TEST_F(CliTest, IdentifyTimingGoesToStandardError)
{
    buildThreeLanguages();
    const ToolRun result = runOn({"identify", "--lines", "--timing"}, "one\ntwo\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output.count('\n'), 2);
    // The pattern covers standard error from beginning to end, so nothing else may be written
    // there. The times themselves are left open.
    EXPECT_TRUE(QRegularExpression("^loading the database: \\d+\\.\\d{6} s\nidentifying: \\d+\\.\\d{6} s for 2 texts\n$")
                    .match(result.error)
                    .hasMatch())
        << result.error.toStdString();
}

TEST_F(CliTest, IdentifyFailures)
{
    // No language has been added yet, so there is no database file at the path.
    const ToolRun noDatabase = runOn({"identify"}, "text");
    EXPECT_EQ(noDatabase.status, cli::Failure);
    EXPECT_FALSE(QFile::exists(database()));  // a read never creates the file

    ASSERT_EQ(runOn({"add", "eng", "English", "Angličtina", "English", "Angla"}).status, 0);
    ASSERT_EQ(runOn({"identify"}, "text").status, 0);  // an untrained language is still a language
    const ToolRun missingFile = runOn({"identify", work.filePath("missing.txt")});
    EXPECT_EQ(missingFile.status, cli::WrongUsage);  // as grep's
    EXPECT_TRUE(missingFile.output.isEmpty());

    // A sound database without languages is written over the earlier one: there is nothing to
    // identify with, so this fails like a missing file.
    LanguageDatabase empty;
    ASSERT_TRUE(empty.SaveDatabase(database()).saved);
    EXPECT_EQ(runOn({"identify"}, "text").status, cli::Failure);
}

// "bad" is the only language in the file, so no command has another one to fall back on. "compare"
// needs two codes and gets the same one twice.
const ArgumentsCase InconsistentCases[] = {
    {"identify", {"identify"}},
    {"ngrams", {"ngrams", "bad"}},
    {"compare", {"compare", "bad", "bad"}},
    {"similarity", {"similarity"}},
    {"train", {"train", "bad"}},
};

class InconsistentStatistics : public CliCases<ArgumentsCase> {};

TEST_P(InconsistentStatistics, AreReportedWithTheirLanguage)
{
    // The language has a count for "a", but the file gives no CorpusSize. It is well-formed XML,
    // so the complaint has to come from the statistics and not from reading the file.
    writeText("languages.xml",
              "<Languages><Language Code=\"bad\"><Description><NativeName>x</NativeName>"
              "<ForeignName Language=\"czc\">x</ForeignName><ForeignName Language=\"eng\">x</ForeignName>"
              "<ForeignName Language=\"esp\">x</ForeignName></Description><Statistics><Frequencies>"
              "<Frequency Sequence=\"a\" Value=\"1\"/></Frequencies></Statistics></Language></Languages>");
    const QByteArray before = ReadFile(database());
    const ToolRun result = runOn(GetParam().arguments, "abc");
    EXPECT_EQ(result.status, cli::Failure);
    EXPECT_TRUE(result.error.contains("\"bad\"")) << result.error.toStdString();
    // "train" in particular must not add its counts to statistics that do not hold together.
    EXPECT_EQ(ReadFile(database()), before);
}

INSTANTIATE_TEST_SUITE_P(CliTest, InconsistentStatistics, testing::ValuesIn(InconsistentCases), CaseName());

// A language whose statistics cannot be used is named and left out; repair
// makes it usable again after a backup of the file.
TEST_F(CliTest, UnusableStatisticsAreLeftOutUntilRepaired)
{
    ASSERT_NO_FATAL_FAILURE(buildThreeLanguages());
    QByteArray xml = ReadFile(database());
    // ger's first entry loses its Sequence, a later one is repeated, its CorpusSize goes.
    const qsizetype ger = xml.indexOf("Code=\"ger\"");
    // Each search starts from the place of ger's code, so the damage falls on ger and leaves eng,
    // which is stored before it, untouched.
    const qsizetype first = xml.indexOf("<Frequency Sequence=\"", ger);
    // Another attribute name keeps the XML well-formed while the entry is left without its n-gram.
    xml.replace(first, qstrlen("<Frequency Sequence=\""), "<Frequency Other=\"");
    // The entry changed above no longer matches, so this finds the next one.
    const qsizetype entry = xml.indexOf("<Frequency Sequence=\"", first);
    // Takes the entry up to and including its line break, which works because the database is
    // written with one entry to a line.
    const QByteArray repeated = xml.mid(entry, xml.indexOf('\n', entry) - entry + 1);
    xml.insert(xml.indexOf("</Frequencies>", ger), repeated);
    const qsizetype corpus = xml.indexOf("CorpusSize=\"", ger);
    xml.replace(corpus, qstrlen("CorpusSize"), "CorpusLess");
    ASSERT_TRUE(WriteFile(database(), xml));

    // Five alternatives are more than there are languages, so each usable one must be listed and
    // ger's absence means that it was left out.
    const ToolRun identified = runOn({"identify", "--alternatives", "5"}, German.toUtf8());
    EXPECT_EQ(identified.status, 0);
    // The message names the language once, not again for each of the things wrong with it.
    EXPECT_EQ(identified.error.count("\"ger\""), 1) << identified.error.toStdString();
    EXPECT_TRUE(identified.error.startsWith("quendra-cli: warning:")) << identified.error.toStdString();
    EXPECT_FALSE(identified.output.contains("ger")) << identified.output.toStdString();
    EXPECT_TRUE(identified.output.startsWith("eng\tczc") || identified.output.startsWith("czc\teng"))
        << identified.output.toStdString();

    const ToolRun repaired = runOn({"repair"});
    ASSERT_EQ(repaired.status, 0) << repaired.error.toStdString();
    // The two dropped entries are the one without a Sequence and the repeated one.
    EXPECT_TRUE(repaired.error.contains("Dropped 2 entries, CorpusSize set")) << repaired.error.toStdString();
    const QStringList backups = QDir(work.path()).entryList({"languages.xml.damaged-*"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // The backup holds the file as it was before the repair, byte for byte.
    EXPECT_EQ(ReadFile(work.filePath(backups.front())), xml);

    LanguageDatabase stored;
    ASSERT_EQ(stored.LoadDatabase(database()).outcome, LoadReport::Outcome::Loaded);
    // Position 1 is ger, the second language that was added.
    const std::optional<FrequencyProfile> profile = stored.storedProfile(1);
    ASSERT_TRUE(profile);
    qint64 sum = 0;
    for (const Frequency &kept : profile->entries)
        sum += kept.value;
    // The missing size is worked out anew from the entries that were kept.
    EXPECT_EQ(profile->corpusSize, sum);
    const ToolRun after = runOn({"identify"}, German.toUtf8());
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.error, "");
    EXPECT_TRUE(after.output.startsWith("ger\t")) << after.output.toStdString();

    const QByteArray before = ReadFile(database());
    // A second repair finds nothing to do: the file stays as it is and no second backup appears.
    const ToolRun again = runOn({"repair"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(ReadFile(database()), before);
    EXPECT_EQ(QDir(work.path()).entryList({"languages.xml.damaged-*"}, QDir::Files).size(), 1);
}

TEST_F(CliTest, NgramsListTheBrowsingList)
{
    buildThreeLanguages();
    // A language that was never trained, for which an empty list is a success and not a failure.
    ASSERT_EQ(runOn({"add", "new", "New", "Nový", "New", "Nova"}).status, 0);

    LanguageDatabase stored;
    stored.LoadDatabase(database());
    const std::optional<FrequencyProfile> profile = stored.storedProfile(1);
    ASSERT_TRUE(profile);
    Sorter orderList(QLocale::c());
    // The lines the program itself would list, made from the stored profile with the locale the
    // tool runs under.
    const QStringList lines = StatisticsLines(&*profile, orderList);

    const ToolRun all = runOn({"ngrams", "ger"});
    ASSERT_EQ(all.status, 0);
    EXPECT_EQ(all.output, lines.join('\n') + '\n');
    EXPECT_EQ(runOn({"ngrams", "ger", "--top", "3"}).output, lines.mid(0, 3).join('\n') + '\n');
    // Zero is an allowed number of lines and gives no output.
    EXPECT_TRUE(runOn({"ngrams", "--top=0", "ger"}).output.isEmpty());
    EXPECT_EQ(runOn({"ngrams", "new"}).status, 0);
    EXPECT_TRUE(runOn({"ngrams", "new"}).output.isEmpty());
    EXPECT_EQ(runOn({"ngrams", "xyz"}).status, cli::Failure);

    // Under a locale with a decimal comma: the screen's order, with a point.
    locale = QLocale(QLocale::German, QLocale::Germany);
    // run() reads the fixture's locale on each call, so the tool now sorts by German rules too.
    Sorter germanOrder(locale);
    const QStringList german = StatisticsLines(&*profile, germanOrder);
    // Makes sure that the program's own lines do have a decimal comma, so that the replacement
    // below tests something.
    ASSERT_TRUE(german.first().contains(','));
    // Changes every comma in the lines, so it relies on no listed n-gram containing one.
    EXPECT_EQ(runOn({"ngrams", "ger"}).output, QString(german.join('\n')).replace(',', '.') + '\n');
}

TEST_F(CliTest, CompareGivesTheSimilarityIndexAndTheDistance)
{
    buildThreeLanguages();
    ASSERT_EQ(runOn({"add", "new", "New", "Nový", "New", "Nova"}).status, 0);

    // A language compared with itself gives zero twice, and so does one without any statistics on
    // the next line.
    EXPECT_EQ(runOn({"compare", "eng", "eng"}).output, "0\t0.000000\n");
    EXPECT_EQ(runOn({"compare", "new", "new"}).output, "0\t0.000000\n");

    LanguageDatabase stored;
    stored.LoadDatabase(database());
    const auto english = stored.storedProfile(0);
    const auto czech = stored.storedProfile(2);
    const double distance = ProfileDistance(&*english, &*czech);
    // The index as a whole number, a tab and the distance with six decimals. The order of the two
    // codes must make no difference, so one expectation serves both runs.
    const QString expected = QString::number(SimilarityIndex(distance)) + '\t' + QString::number(distance, 'f', 6) + '\n';
    EXPECT_EQ(runOn({"compare", "eng", "czc"}).output, expected);
    EXPECT_EQ(runOn({"compare", "czc", "eng"}).output, expected);
    EXPECT_EQ(runOn({"compare", "eng", "xyz"}).status, cli::Failure);
}

// The matrix in TSV: the labels across, then per row its label and indices.
struct SimilarityTable {
    // In the order of the rows as well as of the columns, so labels[n] names both row n and column
    // n.
    QStringList labels;
    std::vector<QStringList> rows;
};

// Takes the output apart and checks its outline on the way: it ends with a line break, and its
// first header cell is empty. Empty output gives a table without labels or rows.
SimilarityTable ReadSimilarityTable(const QString &output)
{
    SimilarityTable table;
    QStringList lines = output.split('\n');
    EXPECT_EQ(lines.takeLast(), QString());
    if (lines.isEmpty())
        return table;
    table.labels = lines.takeFirst().split('\t');
    EXPECT_EQ(table.labels.takeFirst(), QString());
    for (const QString &line : lines)
        table.rows.push_back(line.split('\t'));
    return table;
}

TEST_F(CliTest, SimilarityWritesEveryPairsIndexInTheOrderOfTheMap)
{
    buildThreeLanguages();
    ASSERT_EQ(runOn({"add", "new", "New", "Nový", "New", "Nova"}).status, 0);
    LanguageDatabase stored;
    ASSERT_EQ(stored.readFile(database()).outcome, LoadReport::Outcome::Loaded);

    const ToolRun result = runOn({"similarity"});
    ASSERT_EQ(result.status, 0) << result.error.toStdString();
    const SimilarityTable table = ReadSimilarityTable(result.output);
    // The order follows the similarity of the languages and is not fixed here, so a sorted copy is
    // compared.
    QStringList sorted = table.labels;
    sorted.sort();
    ASSERT_EQ(sorted, (QStringList{"czc", "eng", "ger", "new"}));
    ASSERT_EQ(table.rows.size(), 4u);
    for (size_t row = 0; row < table.rows.size(); ++row) {
        // The label and four indices. The indices thus start at column 1, which the comparison
        // below allows for.
        ASSERT_EQ(table.rows[row].size(), 5);
        EXPECT_EQ(table.rows[row][0], table.labels[qsizetype(row)]);
        for (qsizetype column = 0; column < 4; ++column) {
            const auto first = stored.storedProfile(stored.findLanguage(table.labels[qsizetype(row)]));
            const auto second = stored.storedProfile(stored.findLanguage(table.labels[column]));
            // A null pointer stands for the language that was never trained, so pairs with it are
            // checked as well.
            const int expected =
                SimilarityIndex(ProfileDistance(first ? &*first : nullptr, second ? &*second : nullptr));
            EXPECT_EQ(table.rows[row][column + 1], QString::number(expected)) << row << ", " << column;
        }
    }
    // English and German are closer than either is to the language never trained.
    const qsizetype english = table.labels.indexOf("eng");
    // Closeness is measured in places along the order of the labels, not by the indices
    // themselves.
    EXPECT_LT(std::abs(english - table.labels.indexOf("ger")), std::abs(english - table.labels.indexOf("new")))
        << table.labels.join(' ').toStdString();

    // The labels must change while their order stays. "new" has no ISO code and is kept as it is.
    EXPECT_EQ(ReadSimilarityTable(runOn({"similarity", "--codes", "iso639-1"}).output).labels,
              QStringList(table.labels).replaceInStrings("czc", "cs").replaceInStrings("eng", "en").replaceInStrings("ger", "de"));
    // The option takes the ISO code "cs", while the core function below is asked with the
    // program's own "czc".
    const SimilarityTable named = ReadSimilarityTable(runOn({"similarity", "--names", "cs"}).output);
    ASSERT_EQ(named.labels.size(), 4);
    for (qsizetype place = 0; place < 4; ++place)
        EXPECT_EQ(named.labels[place], LanguageName(stored, stored.findLanguage(table.labels[place]), "czc"));
}

TEST_F(CliTest, SimilarityOfNoLanguagesIsEmpty)
{
    LanguageDatabase empty;
    ASSERT_TRUE(empty.SaveDatabase(database()).saved);
    const ToolRun result = runOn({"similarity"});
    // Unlike identifying, which fails without languages, an empty matrix is a valid answer.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, QString());
}

// The picture is XML a browser reads: names from the database come back as
// they were, whatever characters of XML (or of a format string) they hold.
TEST_F(CliTest, SimilarityPictureIsWellFormedWithEveryNameEscaped)
{
    buildThreeLanguages();
    // Holds the characters XML has to escape, and "%1%2", which QString::arg() would fill in if
    // the name became part of a format string.
    const QString odd = QStringLiteral("<Tom & \"Jerry's\"> %1%2");
    ASSERT_EQ(runOn({"add", "odd", "Odd", "Lichý", odd, "Nepara"}).status, 0);

    const ToolRun result = runOn({"similarity", "--format", "svg", "--names", "en"});
    ASSERT_EQ(result.status, 0) << result.error.toStdString();
    QXmlStreamReader reader(result.output);
    QStringList texts;
    QStringList titles;
    int cells = 0;
    // Walks through the elements and sorts them by name. readElementText() moves on to the end of
    // its element, so the loop carries on after it.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Rectangles are counted as cells by their width alone.
        if (reader.name() == QLatin1String("rect") && reader.attributes().value("width") == QLatin1String("24"))
            ++cells;
        else if (reader.name() == QLatin1String("text"))
            texts << reader.readElementText();
        else if (reader.name() == QLatin1String("title"))
            titles << reader.readElementText();
    }
    // The loop also ends at a parse error, so this tells a picture read to its end from a broken
    // one.
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(titles.value(0), "Similarity index of the languages (the lesser number, the more similar)");
    EXPECT_EQ(texts.count(odd), 2);  // down the left and across the top
    EXPECT_TRUE(titles.contains(odd + QStringLiteral(" \u2013 English: ") + runOn({"compare", "odd", "eng"}).output.section('\t', 0, 0)))
        << titles.join('\n').toStdString();
    // Four languages make 4 * 4 = 16 cells. More are accepted, since other rectangles may have the
    // same width.
    EXPECT_GE(cells, 16);

    const ToolRun czech = runOn({"similarity", "--format=svg", "--names=cs"});
    EXPECT_TRUE(czech.output.contains(QStringLiteral("Míra podobnosti jazyků"))) << czech.output.left(400).toStdString();
    EXPECT_TRUE(czech.output.contains(QStringLiteral(">Lichý<")));
}

// A name with a control character, which XML cannot hold, from a database
// edited by hand.
TEST_F(CliTest, SimilarityPictureReplacesControlCharacters)
{
    // "&#27;" stands for the escape character, which XML 1.0 does not allow even in this form. The
    // database is still read with it, but the picture must not pass it on.
    writeText("languages.xml",
              "<Languages><Language Code=\"ctl\"><Description><NativeName>x</NativeName>"
              "<ForeignName Language=\"czc\">x</ForeignName><ForeignName Language=\"eng\">Ab&#27;c</ForeignName>"
              "<ForeignName Language=\"esp\">x</ForeignName></Description><Statistics/></Language></Languages>");
    const ToolRun result = runOn({"similarity", "--format", "svg", "--names", "en"});
    ASSERT_EQ(result.status, 0) << result.error.toStdString();
    QXmlStreamReader reader(result.output);
    // Reads to the end without looking at the parts, since an error may come at any place in the
    // picture.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The replacement character takes the place of the control character, and the letters on both
    // sides stay.
    EXPECT_TRUE(result.output.contains(QStringLiteral(">Ab\uFFFDc<"))) << result.output.toStdString();
}

// The arguments are correct in themselves, so that the damaged file is the only reason to fail.
const ArgumentsCase DamagedDatabaseCases[] = {
    {"identify", {"identify"}},
    {"languages", {"languages"}},
    {"train", {"train", "eng"}},
    {"add", {"add", "ger", "Deutsch", "Němčina", "German", "Germana"}},
    {"ngrams", {"ngrams", "eng"}},
    {"similarity", {"similarity"}},
};

class DamagedDatabase : public CliCases<ArgumentsCase> {};

TEST_P(DamagedDatabase, IsNeverUsedNorWrittenOver)
{
    // The XML breaks off in the middle, as after an interrupted write.
    const QByteArray damaged = "<Languages><Language Code=\"eng\"><Description>";
    writeText("languages.xml", damaged);
    const ToolRun result = runOn(GetParam().arguments, "text");
    EXPECT_EQ(result.status, cli::Failure);
    EXPECT_TRUE(result.error.contains("damaged")) << result.error.toStdString();
    EXPECT_TRUE(result.output.isEmpty());
    EXPECT_EQ(ReadFile(database()), damaged);
    // Nothing copied, no lock left behind.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"languages.xml"});
}

INSTANTIATE_TEST_SUITE_P(CliTest, DamagedDatabase, testing::ValuesIn(DamagedDatabaseCases), CaseName());

// The reason is a piece of the expected message: the character's number, the name of the field or
// a few words on what is wrong.
struct RefusedEntryCase : NamedCase {
    QStringList texts;  // code, native, Czech, English and Esperanto name
    const char *reason;
};

// A row has one bad text among good ones. Where the code holds two control characters, the first
// of them is the one to be reported.
const RefusedEntryCase RefusedEntryCases[] = {
    {"empty code", {"", "n", "c", "e", "o"}, "empty"},
    {"control character in the code", {QString::fromUtf8("c\x01\x1B[31m"), "n", "c", "e", "o"}, "U+0001"},
    {"tab in the code", {"a\tb", "n", "c", "e", "o"}, "tab or a line break"},
    {"line break in the code", {"a\nb", "n", "c", "e", "o"}, "tab or a line break"},
    {"line separator in the code", {QString::fromUtf16(u"a\u2028b"), "n", "c", "e", "o"}, "U+2028"},
    {"escape in a name", {"abc", "n", "c", QString::fromUtf8("\x1B[2J"), "o"}, "English name"},
    {"C1 control in a name", {"abc", QString::fromUtf16(u"x\u009By"), "c", "e", "o"}, "U+009B"},
    {"line end in a name", {"abc", "n", "c", "e", "a\r\nb"}, "U+000D"},
    {"byte order mark before a name", {"abc", "n", QChar(0xFEFF) + QStringLiteral("c"), "e", "o"}, "Czech name"},
    {"byte order mark before the code", {QChar(0xFEFF) + QStringLiteral("abc"), "n", "c", "e", "o"}, "U+FEFF"},
};

class RefusedEntry : public CliCases<RefusedEntryCase> {};

TEST_P(RefusedEntry, AddFailsWithTheReasonAndChangesNothing)
{
    // A valid database without languages, so the refusal cannot come from the file, and a single
    // added language would show as a change.
    writeText("languages.xml", "<Languages/>");
    const ToolRun result = runOn(QStringList{"add", "--"} + GetParam().texts);
    // Refused as wrong usage, like a mistake in the command line, and not as a failure of the
    // database.
    EXPECT_EQ(result.status, cli::WrongUsage);
    EXPECT_TRUE(result.error.contains("cannot be used")) << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(GetParam().reason)) << result.error.toStdString();
    EXPECT_EQ(ReadFile(database()), "<Languages/>");
}

INSTANTIATE_TEST_SUITE_P(CliTest, RefusedEntry, testing::ValuesIn(RefusedEntryCases), CaseName());

TEST_F(CliTest, AddTakesAnyOtherText)
{
    // The counterpart to the refusals above: a code with an emoji, a name of blanks and an empty
    // name are accepted as they are. The database does not exist before this run, so adding
    // creates it.
    EXPECT_EQ(runOn({"add", QString::fromUtf8("ĉ\xF0\x9F\x98\x80"), "  ", "", "e", "o"}).status, 0);
}

TEST_F(CliTest, FailedSaveIsReported)
{
    // The folder in the path does not exist, so the new database cannot be written there.
    const ToolRun result = run({"--db", work.filePath("no-folder/languages.xml"), "add", "eng", "English", "Angličtina",
                            "English", "Angla"});
    EXPECT_EQ(result.status, cli::Failure);
    EXPECT_TRUE(result.error.contains("could not save")) << result.error.toStdString();
}

TEST_F(CliTest, DefaultDatabaseStartsFromTheStarterAndSavesInTheDataFolder)
{
    buildThreeLanguages();
    const QString starter = programFolder.filePath(StarterDatabaseFileName);
    // The trained work database is copied beside the program as the starter. The runs below pass
    // no --db, so they must find it by themselves.
    ASSERT_TRUE(QFile::copy(database(), starter));
    const QByteArray starterBytes = ReadFile(starter);

    EXPECT_TRUE(run({"identify"}, "Jeder hat das Recht auf Bildung.").output.startsWith("ger\t"));
    EXPECT_FALSE(QFile::exists(dataFolder.filePath(DatabaseFileName)));  // reading writes nothing

    // The first change takes over the starter's languages and is saved in the data folder, which
    // the list below shows with four languages.
    ASSERT_EQ(run({"add", "esp", "Esperanto", "Esperanto", "Esperanto", "Esperanto"}).status, 0);
    EXPECT_EQ(ReadFile(starter), starterBytes);
    EXPECT_EQ(run({"languages"}).output, "eng\tEnglish\nger\tGerman\nczc\tCzech\nesp\tEsperanto\n");
    // Asked for by its path, the starter still has just its three languages.
    EXPECT_EQ(run({"--db", starter, "languages"}).output, "eng\tEnglish\nger\tGerman\nczc\tCzech\n");
}

}  // namespace
