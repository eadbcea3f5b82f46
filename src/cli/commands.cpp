/*
 * Runs one command line from start to finish and turns its outcome into an exit status. Options
 * before the command are handled first, then the command is looked up in a table, its own
 * arguments are parsed and its function is called with a shared Context. Commands report trouble
 * by throwing: usage errors, command failures and exhausted memory are caught here, written to the
 * error stream and mapped to a status. Results are buffered, so they are flushed before success is
 * reported or an error message is written.
 */
#include "cli/commands.h"

#include "cli/commandtable.h"
#include "cli/context.h"

#include "core/version.h"

#include <QFile>
#include <QIODevice>

#include <array>
#include <new>

#include <unistd.h>

namespace quendra::cli {

namespace {

// A command can be found only if its address is listed here; defining the record elsewhere is not
// enough. Holding addresses keeps the table independent of the order in which source files are
// initialised.
const std::array Commands{&IdentifyCommand, &TrainCommand,     &AddCommand,       &LanguagesCommand,
                          &NgramsCommand,   &CompareCommand,   &TranslateCommand};

// The text ends in one newline, which chopped(1) removes when it is printed as a line. The command
// help texts follow the same rule.
constexpr char ToolHelp[] =
    "Usage: quendra-cli [--db PATH] COMMAND [OPTIONS] [ARGUMENTS]\n"
    "\n"
    "Identifies the language of texts by the statistics of their letters, and\n"
    "trains and shows the database of the Quendra program.\n"
    "\n"
    "Commands:\n"
    "  identify [--lines] [--alternatives N] [--distances] [--timing] [FILE ...]\n"
    "           [--format tsv|jsonl] [-H] [--codes native|iso639-1|iso639-3]\n"
    "           [--only CODES] [--ignore CODES] [--jobs N] [--encoding NAME]\n"
    "      the closest language of each text and the next closest ones\n"
    "  train [--wait SECONDS] [--encoding NAME] CODE [FILE ...]\n"
    "      learns the texts as samples of a language\n"
    "  add [--wait SECONDS] CODE NATIVE-NAME CZECH-NAME ENGLISH-NAME ESPERANTO-NAME\n"
    "      appends a new language\n"
    "  languages [--interface czc|eng|esp] [--codes native|iso639-1|iso639-3]\n"
    "      lists the languages\n"
    "  ngrams CODE [--top N]\n"
    "      the statistics of a language, most frequent n-gram first\n"
    "  compare CODE1 CODE2\n"
    "      the similarity index and the distance of two languages\n"
    "  translate --engine NAME --from CODE --to CODE [FILE]\n"
    "      the text translated by an engine; translate --list: the pairs\n"
    "\n"
    "Options:\n"
    "  --db PATH   the database file to use\n"
    "  --help      this text; after a command, the help of the command\n"
    "  --version   the tool's name and version\n"
    "\n"
    "Without --db the tool uses quendra.xml in the program's folder, or in the\n"
    "user's data folder when the program's folder is not writable, as the program\n"
    "does; when there is none yet it starts from the starter database. Texts are\n"
    "read as UTF-8 unless a byte-order mark or --encoding says otherwise.\n"
    "Exit status: 0 done, 1 failed, 2 wrong usage.\n";

// The match is exact and case-sensitive; null means that no command has the name.
const Command *FindCommand(const QString &name)
{
    for (const Command *command : Commands) {
        if (name == QLatin1String(command->name))
            return command;
    }
    return nullptr;
}

}  // namespace

int RunTool(const QStringList &arguments, const ToolSetup &setup, QIODevice &input, QIODevice &output,
            QIODevice &error)
{
    Output results(output);
    // Someone at a terminal reads each answer as it comes.
    const auto *outputFile = qobject_cast<const QFile *>(&output);
    // The cast gives null when the output is not a QFile, for example a memory buffer, and the
    // handle is negative when the file is not open. Both are tested before isatty is asked.
    results.setLineBuffered(outputFile && outputFile->handle() >= 0 && isatty(outputFile->handle()));
    Context context{setup, input, results, error, {}};
    // Declared outside the try block so that the handlers can name the command; it stays null
    // while the tool's own options are being read.
    const Command *command = nullptr;
    // Kept apart from the path because an empty path means the default database. Without this flag
    // an explicit "--db=" would silently select the default.
    bool databaseGiven = false;
    try {
        // Options of the tool stand before the command.
        qsizetype next = 0;
        // The loop ends at the first argument that does not start with "-", which is the command
        // name.
        for (; next < arguments.size() && arguments[next].startsWith(QLatin1Char('-')); ++next) {
            const QString &option = arguments[next];
            if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
                results.line(QString::fromUtf8(ToolHelp).chopped(1));
                return Success;
            }
            if (option == QLatin1String("--version")) {
                results.line(QStringLiteral("quendra-cli %1").arg(QLatin1String(ProgramVersion)));
                return Success;
            }
            // The inner increment steps over the value. For "--db x.xml ngrams", next goes from 0
            // to 1 for the path and the loop then moves it to 2, the command. A final --db without
            // a value falls through to the error branch.
            if (option == QLatin1String("--db") && next + 1 < arguments.size()) {
                context.databaseOption = arguments[++next];
                databaseGiven = true;
            } else if (option.startsWith(QLatin1String("--db="))) {
                // Five is the length of "--db=", so "--db=a.xml" yields "a.xml".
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
            // An unknown name after help shows the general help and still counts as success.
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
        // A --db after the command overrides one given before it.
        if (parsed.has("--db")) {
            context.databaseOption = parsed.value("--db");
            databaseGiven = true;
        }
        // Checked once for both places where --db may stand, after the later one has replaced the
        // earlier.
        if (databaseGiven && context.databaseOption.isEmpty())
            throw UsageError{QStringLiteral("the option --db needs a path")};
        command->run(parsed, context);
        // The flush must come before the test, since a write error in buffered results may show
        // only when they are written out.
        results.flush();
        if (results.failed())
            throw CommandFailure{QStringLiteral("the results could not be written")};
        return Success;
    } catch (const UsageError &mistake) {
        // Flushing first puts the results already produced ahead of the message when both streams
        // go to the same place.
        results.flush();
        context.message(mistake.message);
        // The command's usage line, or where to find the commands.
        const QString usage = command ? QString::fromUtf8(command->help).section(QLatin1Char('\n'), 0, 0)
                                      : QStringLiteral("Usage: quendra-cli [--db PATH] COMMAND [OPTIONS] [ARGUMENTS]");
        // After a mistake in ngrams the hint reads "More: quendra-cli ngrams --help"; with no
        // known command it is "More: quendra-cli --help".
        context.error.write((usage + QStringLiteral("\nMore: quendra-cli %1--help\n")
                                         .arg(command ? QLatin1String(command->name) + ' ' : QString()))
                                .toUtf8());
        return WrongUsage;
    } catch (const CommandFailure &failure) {
        results.flush();
        context.message(failure.message);
        return Failure;
    } catch (const std::bad_alloc &) {
        // By now the command's local objects have been destroyed by unwinding, which gives back
        // their memory before the message is built.
        results.flush();
        context.message(QStringLiteral("not enough memory for %1").arg(command ? QLatin1String(command->name) : QLatin1String("the command")));
        return Failure;
    }
}

}  // namespace quendra::cli
