/*
 * Takes one command line from its arguments to its exit status. RunTool() reads the tool's own
 * options, answers requests for help or the version, finds the command in the table, reads its
 * options into the same Options object and runs it. Commands report trouble by throwing; the
 * handlers at the end flush the results produced so far, then choose the message and the status
 * for each kind of failure.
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

// The order here is the order of the summaries in the tool's help. A command must stand in this
// array to be run or explained. It holds addresses, so it does not depend on the commands being
// initialized before it.
const std::array Commands{&IdentifyCommand, &TrainCommand,   &AddCommand,        &RepairCommand,
                          &LanguagesCommand, &NgramsCommand, &CompareCommand, &SimilarityCommand,
                          &TranslateCommand, &ServeCommand};

constexpr char ToolUsage[] = "Usage: quendra-cli [--db PATH] COMMAND [OPTIONS] [ARGUMENTS]\n";

constexpr char ToolAbout[] =
    "\n"
    "Identifies the language of texts by the statistics of their letters, and\n"
    "trains and shows the database of the Quendra program.\n";

constexpr char ToolClosing[] =
    "Without --db the tool uses quendra.xml in the program's folder, or in the\n"
    "user's data folder when the program's folder is not writable, as the program\n"
    "does; when there is none yet it starts from the starter database. Texts are\n"
    "read as UTF-8 unless a byte-order mark or --encoding says otherwise.\n"
    "Exit status: 0 done, 1 failed, 2 wrong usage or, for identify, a FILE that\n"
    "could not be read (the others are answered).\n";

// The help texts, without their last line break.
QString ToolHelp()
{
    QString text = QLatin1String(ToolUsage) + QLatin1String(ToolAbout) + QLatin1String("\nCommands:\n");
    for (const Command *command : Commands)
        text += QString::fromUtf8(command->summary);
    text += QLatin1String("\nOptions:\n") + OptionHelp(ToolOptions) + '\n' + QLatin1String(ToolClosing);
    // The last character is cut off whatever it is, so the closing text must end in a line break.
    return text.chopped(1);
}

QString CommandHelp(const Command &command)
{
    // The help, the options and the closing are set apart by an added line break. Whichever part
    // comes last loses its final character, so each of them must end in a line break.
    QString text = QString::fromUtf8(command.help);
    if (const QString options = OptionHelp(command.options); !options.isEmpty())
        text += '\n' + options;
    if (command.closing)
        text += '\n' + QString::fromUtf8(command.closing);
    return text.chopped(1);
}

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
    // Lines go out one by one only where the device is an open file on a terminal. An unopened
    // QFile has the handle -1, which is sorted out before isatty() is asked.
    results.setLineBuffered(outputFile && outputFile->handle() >= 0 && isatty(outputFile->handle()));
    Context context{setup, input, results, error, {}};
    // Declared outside the try block so that the handlers can tell whether a command had been
    // recognized: it decides which usage line and which name they show.
    const Command *command = nullptr;
    try {
        // Options of the tool stand before the command.
        Options options;
        // The result is the index of the command's name: for "--db x compare a b" it is 2, and the
        // command then gets a and b.
        const qsizetype next = ReadToolOptions(arguments, options);
        if (options.help) {
            results.line(ToolHelp());
            return Success;
        }
        if (options.version) {
            results.line(QStringLiteral("quendra-cli %1").arg(QLatin1String(ProgramVersion)));
            return Success;
        }
        if (next == arguments.size())
            throw UsageError{QStringLiteral("no command given")};
        const QString name = arguments[next];
        if (name == QLatin1String("help")) {
            // An unknown name after help, or none, gives the tool's general help and still counts
            // as success.
            const Command *about = next + 1 < arguments.size() ? FindCommand(arguments[next + 1]) : nullptr;
            results.line(about ? CommandHelp(*about) : ToolHelp());
            return Success;
        }
        command = FindCommand(name);
        if (!command)
            throw UsageError{QStringLiteral("unknown command \"%1\"").arg(name)};

        // The same Options object is filled further, so what the tool's options set, such as --db,
        // is still there for the command.
        ReadCommandOptions(arguments.mid(next + 1), command->options, options);
        if (options.help) {
            results.line(CommandHelp(*command));
            return Success;
        }
        context.databaseOption = options.database.value_or(QString());
        command->run(options, context);
        // Flushed before failed() is asked: lines still in the buffer have not met the device yet,
        // and a full disk could otherwise end as a success.
        results.flush();
        if (results.failed())
            throw CommandFailure{QStringLiteral("the results could not be written")};
        return Success;
    } catch (const UsageError &mistake) {
        results.flush();
        context.message(mistake.message);
        // The command's usage line, or where to find the commands.
        const QString usage = command ? QString::fromUtf8(command->help).section(QLatin1Char('\n'), 0, 0)
                                      : QString::fromLatin1(ToolUsage).chopped(1);
        // For a mistake in compare this ends with "More: quendra-cli compare --help"; with no
        // recognized command it is "More: quendra-cli --help".
        context.error.write((usage + QStringLiteral("\nMore: quendra-cli %1--help\n")
                                         .arg(command ? QLatin1String(command->name) + ' ' : QString()))
                                .toUtf8());
        return WrongUsage;
    } catch (const InputsUnread &) {
        results.flush();
        return WrongUsage;
    } catch (const CommandFailure &failure) {
        results.flush();
        context.message(failure.message);
        return Failure;
    } catch (const std::bad_alloc &) {
        results.flush();
        context.message(QStringLiteral("not enough memory for %1").arg(command ? QLatin1String(command->name) : QLatin1String("the command")));
        return Failure;
    }
}

}  // namespace quendra::cli
