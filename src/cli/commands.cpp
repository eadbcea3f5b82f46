#include "commands.h"

#include "arguments.h"
#include "output.h"
#include "textinput.h"

#include "database/languagedatabase.h"
#include "database/programfiles.h"
#include "statistics/distance.h"
#include "statistics/profile.h"
#include "statistics/ranking.h"
#include "statistics/sorter.h"
#include "statistics/statisticslist.h"
#include "statistics/words.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>

#include <array>
#include <memory>
#include <optional>

namespace quendra::cli {

namespace {

struct Context {
    const ToolSetup &setup;
    QIODevice &input;
    Output &output;
    QIODevice &error;
    QString databaseOption;  // --db, empty for the default database

    void message(const QString &text) const { error.write(("quendra-cli: " + text + '\n').toUtf8()); }
};

// ---------------------------------------------------------------- database

enum class Access { Read, Write };

struct OpenedDatabase {
    LanguageDatabase database;
    QString savePath;
};

// A damaged database is never used: reading it would give an empty one, and
// writing would lose what the file still holds.
std::unique_ptr<OpenedDatabase> Open(const Context &context, Access access)
{
    auto opened = std::make_unique<OpenedDatabase>();
    LoadReport report;
    if (!context.databaseOption.isEmpty()) {
        opened->savePath = context.databaseOption;
        if (access == Access::Read && !QFileInfo::exists(opened->savePath))
            throw CommandFailure{QStringLiteral("there is no database %1").arg(opened->savePath)};
        report = opened->database.LoadDatabase(opened->savePath);
    } else {
        const DatabaseOpening opening =
            OpenDatabase(opened->database, context.setup.dataFolder(), context.setup.programFolder);
        if (!opening.starterProblem.isEmpty())
            context.message(QStringLiteral("warning: the starter database could not be read (%1); starting empty")
                                .arg(opening.starterProblem));
        opened->savePath = opening.databasePath;
        report = opening.report;
    }
    if (report.outcome == LoadReport::Outcome::Damaged) {
        QString text = QStringLiteral("the database %1 is damaged").arg(report.path);
        if (!report.reason.isEmpty())
            text += QStringLiteral(": %1").arg(report.reason);
        if (report.offset >= 0)
            text += QStringLiteral(" (at byte %1)").arg(report.offset);
        text += QStringLiteral("; it was left as it is");
        if (!report.backupPath.isEmpty())
            text += QStringLiteral(", a copy is kept as %1").arg(report.backupPath);
        throw CommandFailure{text};
    }
    return opened;
}

void Save(const OpenedDatabase &opened)
{
    const SaveReport report = opened.database.SaveDatabase(opened.savePath);
    if (!report.saved)
        throw CommandFailure{QStringLiteral("could not save %1: %2").arg(opened.savePath, report.reason)};
}

int PositionOf(const LanguageDatabase &database, const QString &code)
{
    const int position = database.findLanguage(code);
    if (position < 0)
        throw CommandFailure{QStringLiteral("the database has no language with the code \"%1\"").arg(code)};
    return position;
}

CommandFailure Inconsistent(const LanguageDatabase &database, const ProfileError &error)
{
    const int position = error.languagePosition();
    const QString language = position >= 0
                                 ? QStringLiteral("the language \"%1\"").arg(database.code(position).value_or(QString()))
                                 : QStringLiteral("a language");
    return CommandFailure{
        QStringLiteral("the statistics of %1 cannot be used: %2").arg(language, error.describe(QStringLiteral("eng")))};
}

QString Distance(double distance) { return QString::number(distance, 'f', 6); }

void ExpectArguments(const ParsedArguments &parsed, qsizetype least, qsizetype most)
{
    if (parsed.arguments.size() < least)
        throw UsageError{QStringLiteral("missing arguments")};
    if (most >= 0 && parsed.arguments.size() > most)
        throw UsageError{QStringLiteral("too many arguments: %1").arg(parsed.arguments.mid(most).join(' '))};
}

// ---------------------------------------------------------------- commands

void Identify(const ParsedArguments &parsed, Context &context)
{
    const bool lines = parsed.has("--lines");
    const bool distances = parsed.has("--distances");
    const int alternatives = CountOption(parsed, "--alternatives", 3);
    const QStringList names = parsed.arguments.isEmpty() ? QStringList{QStringLiteral("-")} : parsed.arguments;

    QElapsedTimer clock;
    clock.start();
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    if (database.languageCount() == 0)
        throw CommandFailure{QStringLiteral("the database holds no language to compare with")};
    const double loadingSeconds = double(clock.nsecsElapsed()) / 1e9;

    // Every file is opened before the first result, so that a wrong name does
    // not leave a partial list behind.
    std::vector<std::unique_ptr<TextInput>> inputs;
    for (const QString &name : names)
        inputs.push_back(std::make_unique<TextInput>(name, context.input));

    clock.restart();
    Sorter orderList(context.setup.locale);
    RankingCache cache;
    qint64 texts = 0;
    auto identify = [&](const QString &text) {
        LanguageRanking ranking;
        try {
            ranking = RankLanguages(text, database, orderList, &cache);
        } catch (const ProfileError &error) {
            throw Inconsistent(database, error);
        }
        QString line = ranking.language;
        if (distances)
            line += ':' + Distance(ranking.distances.front());
        line += '\t';
        const qsizetype shown = std::min<qsizetype>(alternatives, ranking.alternativeLanguages.size());
        for (qsizetype i = 0; i < shown; ++i) {
            if (i > 0)
                line += ',';
            line += ranking.alternativeLanguages[i];
            if (distances)
                line += ':' + Distance(ranking.distances[size_t(i) + 1]);
        }
        context.output.line(line);
        ++texts;
    };

    for (const auto &input : inputs) {
        if (!lines) {
            identify(input->readAll());
            continue;
        }
        QString line;
        while (input->readLine(line)) {
            identify(line);
            if (input->isStandardInput())
                context.output.flush();  // a program at the other end of a pipe waits for each answer
        }
    }
    context.output.flush();

    if (parsed.has("--timing")) {
        const double identifyingSeconds = double(clock.nsecsElapsed()) / 1e9;
        context.error.write(QStringLiteral("loading the database: %1 s\nidentifying: %2 s for %3 texts\n")
                                .arg(loadingSeconds, 0, 'f', 6)
                                .arg(identifyingSeconds, 0, 'f', 6)
                                .arg(texts)
                                .toUtf8());
    }
}

void Train(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 1, -1);
    const QString code = parsed.arguments.first();
    QStringList names = parsed.arguments.mid(1);
    if (names.isEmpty())
        names << QStringLiteral("-");

    const auto opened = Open(context, Access::Write);
    const int position = PositionOf(opened->database, code);

    // All texts are read before anything is learnt: a missing file changes nothing.
    QStringList texts;
    for (const QString &name : names)
        texts << TextInput(name, context.input).readAll();

    for (const QString &text : texts) {
        try {
            opened->database.mergeIntoStoredProfile(position, BuildFrequencyProfile(SplitIntoWords(text)));
        } catch (const ProfileError &error) {
            ProfileError located = error;
            located.setLanguagePosition(position);
            throw Inconsistent(opened->database, located);  // nothing is saved
        }
    }
    Save(*opened);
}

void Add(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 5, 5);
    const QStringList &a = parsed.arguments;
    const auto opened = Open(context, Access::Write);
    // As in the add-language dialog every text is taken as typed; a code that
    // is already there is added again, so a warning tells which one wins.
    if (opened->database.findLanguage(a[0]) >= 0)
        context.message(QStringLiteral("warning: the code \"%1\" is already in the database; "
                                       "commands that take a code use the first language with it")
                            .arg(a[0]));
    opened->database.appendLanguage({a[0], a[1], a[2], a[3], a[4]});
    Save(*opened);
}

void Languages(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 0, 0);
    const QString interfaceLanguage = parsed.has("--interface") ? parsed.value("--interface") : QStringLiteral("eng");
    if (interfaceLanguage != QLatin1String("czc") && interfaceLanguage != QLatin1String("eng")
        && interfaceLanguage != QLatin1String("esp"))
        throw UsageError{QStringLiteral("--interface is czc, eng or esp, not \"%1\"").arg(interfaceLanguage)};

    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    for (int position = 0; position < database.languageCount(); ++position)
        context.output.line(database.code(position).value_or(QString()) + '\t'
                            + LanguageName(database, position, interfaceLanguage));
}

void Ngrams(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 1, 1);
    const int top = CountOption(parsed, "--top", -1);
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    const int position = PositionOf(database, parsed.arguments.first());

    QStringList lines;
    try {
        const std::optional<FrequencyProfile> profile = database.storedProfile(position);
        Sorter orderList(context.setup.locale);
        lines = StatisticsLines(profile ? &*profile : nullptr, orderList);
    } catch (const ProfileError &error) {
        ProfileError located = error;
        located.setLanguagePosition(position);
        throw Inconsistent(database, located);
    }
    const qsizetype shown = top < 0 ? lines.size() : std::min<qsizetype>(top, lines.size());
    for (qsizetype i = 0; i < shown; ++i)
        context.output.line(lines[i]);
}

void Compare(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 2, 2);
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    const int first = PositionOf(database, parsed.arguments[0]);
    const int second = PositionOf(database, parsed.arguments[1]);

    double distance = 0;
    int current = first;
    try {
        const std::optional<FrequencyProfile> firstProfile = database.storedProfile(first);
        current = second;
        const std::optional<FrequencyProfile> secondProfile = database.storedProfile(second);
        current = -1;
        distance = ProfileDistance(firstProfile ? &*firstProfile : nullptr, secondProfile ? &*secondProfile : nullptr);
    } catch (const ProfileError &error) {
        ProfileError located = error;
        if (located.languagePosition() < 0)
            located.setLanguagePosition(current);
        throw Inconsistent(database, located);
    }
    context.output.line(QString::number(SimilarityIndex(distance)) + '\t' + Distance(distance));
}

// ---------------------------------------------------------------- the command table

struct Command {
    const char *name;
    void (*run)(const ParsedArguments &, Context &);
    std::span<const OptionSpec> options;
    const char *help;
};

constexpr OptionSpec IdentifyOptions[] = {
    {"--db", true}, {"--lines", false}, {"--alternatives", true}, {"--distances", false}, {"--timing", false}};
constexpr OptionSpec DatabaseOnly[] = {{"--db", true}};
constexpr OptionSpec LanguagesOptions[] = {{"--db", true}, {"--interface", true}};
constexpr OptionSpec NgramsOptions[] = {{"--db", true}, {"--top", true}};

// The help texts are the tool's manual; docs/cli.md tells the same at length.
const std::array Commands{
    Command{"identify", Identify, IdentifyOptions,
            "Usage: quendra-cli identify [--lines] [--alternatives N] [--distances] [--timing] [FILE ...]\n"
            "\n"
            "Identifies the language of each text: every FILE is one text (standard input\n"
            "when there is none, or for \"-\"). For each text one line: the code of the\n"
            "closest language, a tab, the codes of the next closest joined by \",\".\n"
            "\n"
            "  --lines            every input line is one text\n"
            "  --alternatives N   show at most N alternatives (default 3)\n"
            "  --distances        add each language's distance, as code:0.612372\n"
            "  --timing           print the seconds spent loading and identifying to standard error\n"},
    Command{"train", Train, DatabaseOnly,
            "Usage: quendra-cli train CODE [FILE ...]\n"
            "\n"
            "Learns every FILE (standard input when there is none, or for \"-\") as a text\n"
            "of the first language whose code is CODE, as the training screen does, and\n"
            "saves the database. When a file cannot be read nothing is learnt.\n"},
    Command{"add", Add, DatabaseOnly,
            "Usage: quendra-cli add CODE NATIVE-NAME CZECH-NAME ENGLISH-NAME ESPERANTO-NAME\n"
            "\n"
            "Appends a new language, not yet trained, and saves the database. The texts are\n"
            "taken as given; put \"--\" before them when one begins with \"-\".\n"},
    Command{"languages", Languages, LanguagesOptions,
            "Usage: quendra-cli languages [--interface czc|eng|esp]\n"
            "\n"
            "One line per language in database order: the code, a tab, the name in the\n"
            "interface language (Czech, English or Esperanto; default English).\n"},
    Command{"ngrams", Ngrams, NgramsOptions,
            "Usage: quendra-cli ngrams CODE [--top N]\n"
            "\n"
            "The statistics of the first language whose code is CODE, as the browsing\n"
            "screen lists them: one line per n-gram, most frequent first, its share of all\n"
            "counted n-grams, a space, the n-gram (\"_\" marks the start or end of a word).\n"
            "\n"
            "  --top N   only the first N lines\n"},
    Command{"compare", Compare, DatabaseOnly,
            "Usage: quendra-cli compare CODE1 CODE2\n"
            "\n"
            "The similarity index of two languages (the smaller, the more similar: 0 to\n"
            "141), a tab, the distance between their statistics.\n"},
};

constexpr char ToolHelp[] =
    "Usage: quendra-cli [--db PATH] COMMAND [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "Identifies the language of texts by the statistics of their letters, and\n"
    "trains and shows the database of the Quendra program.\n"
    "\n"
    "Commands:\n"
    "  identify [--lines] [--alternatives N] [--distances] [--timing] [FILE ...]\n"
    "      the closest language of each text and the next closest ones\n"
    "  train CODE [FILE ...]\n"
    "      learns the texts as samples of a language\n"
    "  add CODE NATIVE-NAME CZECH-NAME ENGLISH-NAME ESPERANTO-NAME\n"
    "      appends a new language\n"
    "  languages [--interface czc|eng|esp]\n"
    "      lists the languages\n"
    "  ngrams CODE [--top N]\n"
    "      the statistics of a language, most frequent n-gram first\n"
    "  compare CODE1 CODE2\n"
    "      the similarity index and the distance of two languages\n"
    "\n"
    "Options:\n"
    "  --db PATH   the database file to use\n"
    "  --help      this text; after a command, the help of the command\n"
    "\n"
    "Without --db the tool uses quendra.xml in the program's folder, or in the\n"
    "user's data folder when the program's folder is not writable, as the program\n"
    "does; when there is none yet it starts from the starter database. Texts are\n"
    "read as UTF-8. Exit status: 0 done, 1 failed, 2 wrong usage.\n";

const Command *FindCommand(const QString &name)
{
    for (const Command &command : Commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

}  // namespace

int RunTool(const QStringList &arguments, const ToolSetup &setup, QIODevice &input, QIODevice &output,
            QIODevice &error)
{
    Output results(output);
    Context context{setup, input, results, error, {}};
    const Command *command = nullptr;
    bool databaseGiven = false;
    try {
        // Options of the tool stand before the command.
        qsizetype next = 0;
        for (; next < arguments.size() && arguments[next].startsWith(QLatin1Char('-')); ++next) {
            const QString &option = arguments[next];
            if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
                results.line(QString::fromUtf8(ToolHelp).chopped(1));
                return Success;
            }
            if (option == QLatin1String("--db") && next + 1 < arguments.size()) {
                context.databaseOption = arguments[++next];
                databaseGiven = true;
            } else if (option.startsWith(QLatin1String("--db="))) {
                context.databaseOption = option.mid(5);
                databaseGiven = true;
            } else {
                throw UsageError{option == QLatin1String("--db") ? QStringLiteral("the option --db needs a value")
                                                                 : QStringLiteral("unknown option %1").arg(option)};
            }
        }
        if (next == arguments.size())
            throw UsageError{QStringLiteral("no command given")};
        const QString name = arguments[next];
        if (name == QLatin1String("help")) {
            const Command *about = next + 1 < arguments.size() ? FindCommand(arguments[next + 1]) : nullptr;
            results.line(QString::fromUtf8(about ? about->help : ToolHelp).chopped(1));
            return Success;
        }
        command = FindCommand(name);
        if (!command)
            throw UsageError{QStringLiteral("unknown command \"%1\"").arg(name)};

        const ParsedArguments parsed = ParseArguments(arguments.mid(next + 1), command->options);
        if (parsed.help) {
            results.line(QString::fromUtf8(command->help).chopped(1));
            return Success;
        }
        if (parsed.has("--db")) {
            context.databaseOption = parsed.value("--db");
            databaseGiven = true;
        }
        if (databaseGiven && context.databaseOption.isEmpty())
            throw UsageError{QStringLiteral("the option --db needs a path")};
        command->run(parsed, context);
        results.flush();
        if (results.failed())
            throw CommandFailure{QStringLiteral("the results could not be written")};
        return Success;
    } catch (const UsageError &mistake) {
        results.flush();
        context.message(mistake.message);
        // The command's usage line, or where to find the commands.
        const QString usage = command ? QString::fromUtf8(command->help).section(QLatin1Char('\n'), 0, 0)
                                      : QStringLiteral("Usage: quendra-cli [--db PATH] COMMAND [OPTIONS] [ARGUMENTS]");
        context.error.write((usage + QStringLiteral("\nMore: quendra-cli %1--help\n")
                                         .arg(command ? QLatin1String(command->name) + ' ' : QString()))
                                .toUtf8());
        return WrongUsage;
    } catch (const CommandFailure &failure) {
        results.flush();
        context.message(failure.message);
        return Failure;
    }
}

}  // namespace quendra::cli
