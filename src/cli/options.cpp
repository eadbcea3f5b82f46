/*
 * Turns the command line into an Options value and writes the option part of the help, both from
 * the same tables. Each OptionSpec knows how one option is spelled and how its value is checked
 * and stored; each command's table picks the specs it accepts and adds its own help text.
 * ReadToolOptions reads what stands before the command and returns where it stopped, then
 * ReadCommandOptions reads what follows the command into the same Options. A wrong command line
 * ends in a UsageError. OptionHelp lays out the rows that have a help text.
 */
#include "cli/options.h"

#include "cli/textinput.h"

#include "core/statistics/identificationsettings.h"
#include "core/text/interfacelanguages.h"
#include "core/translation/translationsettings.h"

#include <QLatin1String>

#include <vector>

namespace quendra::cli {

// How an option is written and how its value goes into Options; a switch has
// no value name and is read with an empty value.
struct OptionSpec {
    const char *name;       // with its dashes: "--top"
    const char *shortName;  // "-H", or nullptr
    const char *valueName;  // what its help calls the value ("N"); nullptr: a switch
    // A plain function pointer, so the lambdas below must capture nothing; that is what lets the
    // specs be constexpr. It gets no reference to its own spec, which is why the lambdas repeat
    // the option's name for their messages. A value it cannot accept is answered with a
    // UsageError.
    void (*read)(Options &options, const QString &value);
};

namespace {

// A count option's value: a whole number from 0 up.
int Count(const char *option, const QString &text)
{
    // toInt leaves ok false for text that is no number and for one past the range of int, such as
    // 3000000000.
    bool ok = false;
    const int count = text.toInt(&ok);
    // toInt reads "+5" as 5, so the sign has to be looked for in the text itself.
    if (!ok || count < 0 || text.startsWith(QLatin1Char('+')))
        throw UsageError{QStringLiteral("%1 needs a whole number from 0 up, not \"%2\"").arg(QLatin1String(option), text)};
    return count;
}

// --only and --ignore: codes joined by ",".
QStringList CodeList(const char *option, const QString &text)
{
    // Empty parts are dropped, so "eng,,spn" gives two codes, while "" and "," give none and are
    // refused.
    QStringList codes = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (codes.isEmpty())
        throw UsageError{QStringLiteral("%1 needs codes joined by \",\"").arg(QLatin1String(option))};
    // Allows a space after the comma: "eng, spn" gives eng and spn. Whether a code exists is not
    // checked here.
    for (QString &code : codes)
        code = code.trimmed();
    return codes;
}

// Stores even an empty path; ReadCommandOptions refuses that once both sides of the command have
// been read. It also finds this spec by its address, so the tables must point to this one object
// and not to a copy.
constexpr OptionSpec Db{"--db", nullptr, "PATH", [](Options &o, const QString &v) { o.database = v; }};
constexpr OptionSpec Help{"--help", nullptr, nullptr, [](Options &o, const QString &) { o.help = true; }};
constexpr OptionSpec Version{"--version", nullptr, nullptr, [](Options &o, const QString &) { o.version = true; }};
// Asks for the help as --help does, before a command and after it.
constexpr QLatin1String ShortHelp("-h");

constexpr OptionSpec Lines{"--lines", nullptr, nullptr, [](Options &o, const QString &) { o.lines = true; }};
constexpr OptionSpec Raw{"--raw", nullptr, nullptr, [](Options &o, const QString &) { o.raw = true; }};
constexpr OptionSpec Segments{"--segments", nullptr, nullptr, [](Options &o, const QString &) { o.segments = true; }};
// 0 is accepted.
constexpr OptionSpec Alternatives{"--alternatives", nullptr, "N",
                                  [](Options &o, const QString &v) { o.alternatives = Count("--alternatives", v); }};
constexpr OptionSpec Distances{"--distances", nullptr, nullptr, [](Options &o, const QString &) { o.distances = true; }};
// Shares its spelling with PictureFormat further down. A command's table may hold only one of the
// two, since the search by name stops at the first match.
constexpr OptionSpec Format{"--format", nullptr, "tsv|jsonl", [](Options &o, const QString &v) {
    if (v == QLatin1String("jsonl"))
        o.format = ResultFormat::Jsonl;
    else if (v == QLatin1String("tsv"))
        o.format = ResultFormat::Tsv;
    else
        throw UsageError{QStringLiteral("--format is tsv or jsonl, not \"%1\"").arg(v)};
}};
constexpr OptionSpec WithFileName{"--with-filename", "-H", nullptr,
                                  [](Options &o, const QString &) { o.withFileName = true; }};
constexpr OptionSpec NoFileName{"--no-filename", nullptr, nullptr,
                                [](Options &o, const QString &) { o.noFileName = true; }};
// The names are compared exactly, so "ISO639-1" in capitals is refused.
constexpr OptionSpec Codes{"--codes", nullptr, "SYSTEM", [](Options &o, const QString &v) {
    if (v == QLatin1String("native"))
        o.codes = CodeSystem::Native;
    else if (v == QLatin1String("iso639-1"))
        o.codes = CodeSystem::Iso639_1;
    else if (v == QLatin1String("iso639-3"))
        o.codes = CodeSystem::Iso639_3;
    else
        throw UsageError{QStringLiteral("--codes is native, iso639-1 or iso639-3, not \"%1\"").arg(v)};
}};
constexpr OptionSpec Only{"--only", nullptr, "CODES", [](Options &o, const QString &v) { o.only = CodeList("--only", v); }};
constexpr OptionSpec Ignore{"--ignore", nullptr, "CODES",
                            [](Options &o, const QString &v) { o.ignore = CodeList("--ignore", v); }};
// From 1 up to a bound well past any machine's cores, so that a typo cannot
// start a million threads.
constexpr OptionSpec Jobs{"--jobs", nullptr, "N", [](Options &o, const QString &v) {
    // Count has already refused text and negative numbers with its own message; 0 passes there and
    // is refused by the range below.
    const int jobs = Count("--jobs", v);
    if (jobs < 1 || jobs > 1024)
        throw UsageError{QStringLiteral("--jobs needs a number from 1 to 1024, not \"%1\"").arg(v)};
    o.jobs = jobs;
}};
constexpr OptionSpec LineBuffered{"--line-buffered", nullptr, nullptr,
                                  [](Options &o, const QString &) { o.lineBuffered = true; }};
constexpr OptionSpec Encoding{"--encoding", nullptr, "NAME", [](Options &o, const QString &v) {
    // The name is checked before it is stored, while the command line is being read and not when
    // the first input is.
    TextInput::checkEncoding(v);
    o.encoding = v;
}};
constexpr OptionSpec Method{"--method", nullptr, "NAME", [](Options &o, const QString &v) {
    // An unknown name leaves the method empty, which the test below turns into an error that lists
    // the known names.
    o.method = MethodFromName(v);
    if (!o.method)
        throw UsageError{QStringLiteral("--method is %1, not \"%2\"").arg(MethodNames(), v)};
}};
constexpr OptionSpec Scores{"--scores", nullptr, nullptr, [](Options &o, const QString &) { o.scores = true; }};
constexpr OptionSpec MinConfidence{"--min-confidence", nullptr, "X", [](Options &o, const QString &v) {
    bool ok = false;
    const double bound = v.toDouble(&ok);
    if (!ok || !(bound >= 0.0 && bound <= 1.0))
        throw UsageError{QStringLiteral("--min-confidence needs a number from 0 to 1, not \"%1\"").arg(v)};
    o.minConfidence = bound;
}};
constexpr OptionSpec Timing{"--timing", nullptr, nullptr, [](Options &o, const QString &) { o.timing = true; }};

// A bound of the server: a whole number from 1 up to most.
qint64 Bound(const char *option, const QString &text, qint64 most)
{
    // Read in 64 bits, so that the comparison with most is made on the number as typed; the
    // callers that cast the result to int pass a most that fits, and the cast loses nothing.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The message below fills in the user's text last, so that a "%1" typed by the user is not
    // taken for a place to fill.
    if (!ok || value < 1 || value > most || text.startsWith(QLatin1Char('+')))
        throw UsageError{QStringLiteral("%1 needs a whole number from 1 to %2, not \"%3\"")
                             .arg(QLatin1String(option))
                             .arg(most)
                             .arg(text)};
    return value;
}

constexpr OptionSpec Listen{"--listen", nullptr, "ADDRESS:PORT", [](Options &o, const QString &v) { o.listen = v; }};
// The bound is 1073741824 bytes, 1 GiB.
constexpr OptionSpec MaxBody{"--max-body", nullptr, "BYTES",
                             [](Options &o, const QString &v) { o.maxBody = Bound("--max-body", v, qint64(1) << 30); }};
constexpr OptionSpec MaxTexts{"--max-texts", nullptr, "N",
                              [](Options &o, const QString &v) { o.maxTexts = int(Bound("--max-texts", v, 1000000)); }};
constexpr OptionSpec MaxConnections{"--max-connections", nullptr, "N", [](Options &o, const QString &v) {
    o.maxConnections = int(Bound("--max-connections", v, 100000));
}};
// At most an hour. 0 is refused by Bound, so it cannot be used to ask for no limit.
constexpr OptionSpec Timeout{"--timeout", nullptr, "SECONDS",
                             [](Options &o, const QString &v) { o.timeout = int(Bound("--timeout", v, 3600)); }};

constexpr OptionSpec Interface{"--interface", nullptr, "LANGUAGE", [](Options &o, const QString &v) {
    // A negative position means that the table of interface languages has no such code.
    if (InterfaceLanguagePosition(v) < 0)
        throw UsageError{QStringLiteral("--interface is %1, not \"%2\"")
                             .arg(InterfaceLanguagesInWords(&InterfaceLanguage::code, "or"), v)};
    o.interfaceLanguage = v;
}};
// The similarity command's own --format: it fills similarityFormat and leaves the format that
// identify uses alone.
constexpr OptionSpec PictureFormat{"--format", nullptr, "tsv|svg", [](Options &o, const QString &v) {
    if (v == QLatin1String("tsv"))
        o.similarityFormat = SimilarityFormat::Tsv;
    else if (v == QLatin1String("svg"))
        o.similarityFormat = SimilarityFormat::Svg;
    else
        throw UsageError{QStringLiteral("--format is tsv or svg, not \"%1\"").arg(v)};
}};
// An interface language by its ISO 639-1 code, as the codes of the languages are written.
constexpr OptionSpec Names{"--names", nullptr, "LANGUAGE", [](Options &o, const QString &v) {
    // Gathers the codes passed over, so that when the loop ends without a match it holds every
    // accepted value for the message.
    QStringList known;
    for (const InterfaceLanguage &language : InterfaceLanguages) {
        const QString code = QString::fromLatin1(language.code);
        // The value is compared in its ISO 639-1 form, but the table's own code is what gets
        // stored, so later code can look the language up by it.
        if (CodeIn(code, CodeSystem::Iso639_1) == v) {
            o.names = code;
            return;
        }
        known << CodeIn(code, CodeSystem::Iso639_1);
    }
    // Joins codes a, b and c as "a, b or c". last() needs at least one entry, so
    // InterfaceLanguages must not be empty.
    throw UsageError{QStringLiteral("--names is %1 or %2, not \"%3\"")
                         .arg(known.mid(0, known.size() - 1).join(QLatin1String(", ")), known.last(), v)};
}};
constexpr OptionSpec Top{"--top", nullptr, "N", [](Options &o, const QString &v) { o.top = Count("--top", v); }};
constexpr OptionSpec MinCount{"--min-count", nullptr, "N", [](Options &o, const QString &v) {
    // Count lets 0 through, so the lower bound of 1 is checked afterwards.
    o.minCount = Count("--min-count", v);
    if (o.minCount < 1)
        throw UsageError{QStringLiteral("--min-count needs a whole number from 1 up, not \"%1\"").arg(v)};
}};
// 0 is accepted as a number of seconds.
constexpr OptionSpec Wait{"--wait", nullptr, "SECONDS", [](Options &o, const QString &v) { o.wait = Count("--wait", v); }};

// The engine and the two codes are stored as typed; nothing here checks that the engine or the
// pair exists.
constexpr OptionSpec Engine{"--engine", nullptr, "NAME", [](Options &o, const QString &v) { o.engine = v; }};
constexpr OptionSpec From{"--from", nullptr, "CODE", [](Options &o, const QString &v) { o.from = v; }};
constexpr OptionSpec To{"--to", nullptr, "CODE", [](Options &o, const QString &v) { o.to = v; }};
constexpr OptionSpec Address{"--address", nullptr, "URL", [](Options &o, const QString &v) {
    // What is kept is the address BaseAddressFrom makes of the text, not the text itself; an empty
    // result means it was not usable.
    o.address = BaseAddressFrom(v);
    if (o.address->isEmpty())
        throw UsageError{QStringLiteral("--address is http:// or https://, a host and a port, not \"%1\"").arg(v)};
}};
constexpr OptionSpec List{"--list", nullptr, nullptr, [](Options &o, const QString &) { o.list = true; }};

// The help texts are the tool's manual (docs/cli.md tells the same at length).
constexpr TakenOption ToolTaken[] = {
    {&Db, "the database file to use"},
    {&Help, "this text; after a command, the help of the command"},
    {&Version, "the tool's name and version"},
};

// The order of the rows matters twice: OptionHelp prints them in it, and ReadCommandOptions reads
// the values in it, whatever order they were typed in. With "--min-confidence 2 --alternatives x"
// the error is therefore about --alternatives. A row whose help is nullptr is accepted but not
// printed.
constexpr TakenOption IdentifyTaken[] = {
    {&Db, nullptr},
    {&Lines, "every input line is one text"},
    {&Segments, "cut each text into spans of one language: a line per span,\n"
                "start, end (in characters), code and confidence"},
    {&Alternatives, "show at most N alternatives (default 3)"},
    {&Distances, "add each language's distance (or likelihood score), as code:0.612372"},
    {&Format, "tsv: the lines above (the default); jsonl: one JSON object\n"
              "per text with its file, line, codes and distances"},
    {&WithFileName, "the text's file name (\"-\" for standard input) in a first\n"
                    "column; the default when several files are given"},
    {&NoFileName, "no file name column, even for several files"},
    {&Codes, "write the codes as the database has them (native, the\n"
             "default), or in ISO 639-1 (cs) or ISO 639-3 (ces); codes of\n"
             "languages the table does not know stay as they are"},
    {&Only, "compare only with these languages (codes joined by \",\",\n"
            "written as --codes says)"},
    {&Ignore, "never answer with these languages"},
    {&Jobs, "identify on N threads (default: one per core); the output\n"
            "is the same as with --jobs 1"},
    {&LineBuffered, "write each answer at once, not in large pieces (the default\n"
                    "when standard output is a terminal)"},
    {&Encoding, "read the texts in this encoding (default: UTF-8, or UTF-16\n"
                "or UTF-32 after their byte-order mark)"},
    {&Method, "distance (relative frequencies) or likelihood (better on short\n"
              "texts, gives confidences); default: Method in the [Identification]\n"
              "group of quendra.ini, else distance"},
    {&Scores, "add each language's confidence from 0 to 1, as code:0.973\n"
              "(likelihood only)"},
    {&MinConfidence, "answer \"und\" when the closest language's confidence is below X;\n"
                     "the alternatives then start with the closest (likelihood only)"},
    {&Timing, "print the seconds spent loading and identifying to standard error"},
    {&Raw, "count every character as it stands: no NFC, and web and e-mail\n"
           "addresses, @mentions, tags, digits and symbols stay"},
};

// Rows share specs with other commands, so --jobs accepts the same 1 to 1024 as for identify; only
// the help differs.
constexpr TakenOption TrainTaken[] = {
    {&Db, nullptr},
    {&Encoding, "read the texts in this encoding (default: UTF-8, or UTF-16\n"
                "or UTF-32 after their byte-order mark)"},
    {&Jobs, "count each text on N threads (default: one per core, at\n"
            "most 8); what is learnt is the same"},
    {&Raw, "learn every character as it stands, as identify --raw counts it"},
    {&MinCount, "learn an n-gram new to the language only when the texts\n"
                "hold it at least N times together (default 1: every n-gram)"},
    {&Wait, "how long to wait while another run of the tool changes the\n"
            "database (default 30); a database open in the program is\n"
            "not waited for"},
};

// The help points to train's text for --wait, so the two have to keep the same meaning.
constexpr TakenOption AddTaken[] = {
    {&Db, nullptr},
    {&Wait, "as for train"},
};

constexpr TakenOption RepairTaken[] = {
    {&Db, nullptr},
    {&Wait, "as for train"},
};

// --interface is accepted here without a help row of its own.
constexpr TakenOption LanguagesTaken[] = {
    {&Db, nullptr},
    {&Interface, nullptr},  // the usage line and the text above tell its values
    {&Codes, "the codes as the database has them (native, the default), or\n"
             "in ISO 639-1 or ISO 639-3, as identify --codes writes them"},
};

constexpr TakenOption NgramsTaken[] = {
    {&Db, nullptr},
    {&Top, "only the first N lines"},
};

constexpr TakenOption CompareTaken[] = {
    {&Db, nullptr},
};

// PictureFormat stands here in place of Format, so --format takes svg and refuses jsonl.
constexpr TakenOption SimilarityTaken[] = {
    {&Db, nullptr},
    {&PictureFormat, "tsv: the matrix (the default); svg: the picture, which any\n"
                     "browser shows"},
    {&Names, "label the languages with their names in this interface\n"
             "language: cs (Czech), en (English) or eo (Esperanto);\n"
             "default: their codes"},
    {&Codes, "the codes as the database has them (native, the default), or\n"
             "in ISO 639-1 or ISO 639-3, as identify --codes writes them"},
};

// --db only before the command: translating uses no database.
constexpr TakenOption TranslateTaken[] = {
    {&Engine, "the engine"},
    {&From, "the language of the text"},
    {&To, "the language to translate into"},
    {&Address, "the engine's address instead of its setting in quendra.ini\n"
               "(such as http://127.0.0.1:2737)"},
    {&List, "the pairs the engines translate, one a line: the source\n"
            "code, a tab, the target code, a tab, the engine"},
};

// The defaults named in these texts are only words: no row sets them, so a change of a default has
// to be made here as well.
constexpr TakenOption ServeTaken[] = {
    {&Db, nullptr},
    {&Listen, "where to listen (default 127.0.0.1:8470; port 0:\n"
              "a free one, which the server tells)"},
    {&Method, "for a request that names none; default: Method in the\n"
              "[Identification] group of quendra.ini, else distance"},
    {&Jobs, "answer on N threads (default: one per core)"},
    {&MaxBody, "refuse a longer request body (default 1048576)"},
    {&MaxTexts, "refuse a request of more texts (default 1000)"},
    {&MaxConnections, "refuse connections past this many (default 256)"},
    {&Timeout, "the time a request may take to arrive, and a\n"
               "connection may stay idle (default 10)"},
};

// Only the full spelling matches: "--line" is neither --lines nor --line-buffered. The test for
// nullptr comes first because most specs have no short name to compare with.
bool IsCalled(const OptionSpec &option, const QString &name)
{
    return name == QLatin1String(option.name) || (option.shortName && name == QLatin1String(option.shortName));
}

}  // namespace

// The help columns are those of the manual's texts.
const CommandOptions ToolOptions{ToolTaken, 0, 0, 14};
// After the table come the fewest arguments, the most (-1: no limit) and the column where the help
// texts start.
const CommandOptions IdentifyOptions{IdentifyTaken, 0, -1, 21};
// At least one argument, without an upper limit.
const CommandOptions TrainOptions{TrainTaken, 1, -1, 21};
// The code, the native name, then a name in each interface language.
const CommandOptions AddOptions{AddTaken, 2 + InterfaceLanguageCount, 2 + InterfaceLanguageCount, 18};
const CommandOptions RepairOptions{RepairTaken, 0, 0, 18};
const CommandOptions LanguagesOptions{LanguagesTaken, 0, 0, 19};
const CommandOptions NgramsOptions{NgramsTaken, 1, 1, 12};
// Exactly two arguments. The column 0 is never used, because the only row of the table has no help
// text.
const CommandOptions CompareOptions{CompareTaken, 2, 2, 0};
const CommandOptions SimilarityOptions{SimilarityTaken, 0, 0, 21};
// A file to translate, or none for --list: the command counts them.
const CommandOptions TranslateOptions{TranslateTaken, 0, -1, 18};
// No arguments at all: "serve 8080" ends in "too many arguments: 8080".
const CommandOptions ServeOptions{ServeTaken, 0, 0, 26};

// Reads options until the first argument without a leading dash and returns its position, which is
// where the command stands, or the size of the list when there is none. For "--db x.db identify"
// it returns 2. Each value is stored as soon as it is met, so of two the later one wins. Neither
// "-" nor "--" has a special meaning on this side of the command; both are unknown options.
qsizetype ReadToolOptions(const QStringList &arguments, Options &options)
{
    qsizetype next = 0;
    for (; next < arguments.size() && arguments[next].startsWith(QLatin1Char('-')); ++next) {
        const QString &argument = arguments[next];
        // Help has no short name in its spec, which keeps -h out of the printed help, so it is
        // matched separately here and in ReadCommandOptions.
        const OptionSpec *found = argument == ShortHelp ? &Help : nullptr;
        bool valueAttached = false;
        for (const TakenOption &taken : ToolOptions.options) {
            const OptionSpec &option = *taken.option;
            if (IsCalled(option, argument)) {
                // The "=" is part of the comparison, so "--dbx" does not pass for --db. A switch
                // is never matched with a value attached: "--help=x" is an unknown option.
                found = &option;
            } else if (option.valueName && argument.startsWith(QLatin1String(option.name) + QLatin1Char('='))) {
                found = &option;
                valueAttached = true;
            }
        }
        if (!found)
            throw UsageError{QStringLiteral("unknown option %1").arg(argument)};
        QString value;
        if (valueAttached) {
            // Skips the name and the "=": of "--db=x.db" the first 5 characters go and "x.db"
            // stays.
            value = argument.mid(qsizetype(qstrlen(found->name)) + 1);
        } else if (found->valueName) {
            if (next + 1 == arguments.size())
                throw UsageError{QStringLiteral("the option %1 needs a value").arg(QLatin1String(found->name))};
            // Steps over the value, so that the loop goes on behind it. The value is taken as it
            // is, even with a leading dash.
            value = arguments[++next];
        }
        found->read(options, value);
        // Leaves the rest unread, so mistakes after --help or --version are not reported. The
        // position returned is then that of the option and not of a command, so a caller has to
        // look at these two flags first.
        if (options.help || options.version)
            break;
    }
    return next;
}

// Works in two passes. The first sorts arguments from options and only records the values; the
// second checks and stores them. Unknown options and missing values therefore fail first, wrong
// values last, and a --help anywhere among the options spares the second pass. Only the last value
// of a repeated option is ever checked: "--top x --top 10" is accepted as 10.
void ReadCommandOptions(const QStringList &arguments, const CommandOptions &command, Options &options)
{
    // Each option's last value, in the command's order of options.
    std::vector<std::optional<QString>> given(command.options.size());
    // Set by "--", after which everything is an argument, so that a file named "-a.txt" can be
    // given.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" is an argument too, the name that stands for standard input. As the flag is
        // tested first, a second "--" is also kept as an argument.
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            options.arguments << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Goes on reading instead of stopping, so an unknown option beside --help is still an
        // error.
        if (IsCalled(Help, argument) || argument == ShortHelp) {
            options.help = true;
            continue;
        }
        // Cuts at the first "=", so the value may hold more of them: "--db=a=b.db" names the path
        // "a=b.db".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        // The row found here is also the option's place in given.
        size_t row = 0;
        while (row < command.options.size() && !IsCalled(*command.options[row].option, name))
            ++row;
        if (row == command.options.size())
            throw UsageError{QStringLiteral("unknown option %1").arg(name)};
        const OptionSpec &option = *command.options[row].option;
        if (!option.valueName) {
            if (equals >= 0)
                throw UsageError{QStringLiteral("the option %1 takes no value").arg(name)};
            // Stores an empty string and not an empty optional: having a value at all is what
            // marks the switch as given in the second pass.
            given[row] = QString();
        } else if (equals >= 0) {
            given[row] = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like: in "--top --lines" the value
            // is "--lines", which Count then refuses.
            given[row] = arguments[++i];
        } else {
            throw UsageError{QStringLiteral("the option %1 needs a value").arg(name)};
        }
    }
    // Must come before the checks below, or asking for help without the required arguments would
    // fail.
    if (options.help)
        return;

    // The database is decided here, whichever side of the command named it,
    // even for a command that uses none.
    for (size_t row = 0; row < given.size(); ++row) {
        // Runs after the options before the command were read, so a path given here replaces one
        // given there.
        if (command.options[row].option == &Db && given[row])
            Db.read(options, *given[row]);
    }
    // Tests the path stored in options and not the row, so it also catches an empty one from
    // before a command whose table has no --db.
    if (options.database && options.database->isEmpty())
        throw UsageError{QStringLiteral("the option --db needs a path")};

    // Counted before the other values are read, so a missing argument is reported ahead of a wrong
    // value.
    ExpectArguments(options, command.leastArguments, command.mostArguments);
    for (size_t row = 0; row < given.size(); ++row) {
        // Db was read above and is left out here.
        if (command.options[row].option != &Db && given[row])
            command.options[row].option->read(options, *given[row]);
    }
}

// Returns an empty string when no row has a help text, as for compare.
QString OptionHelp(const CommandOptions &command)
{
    // As wide as the help column, to line up every further line of a text under its first.
    const QString indent(command.helpColumn, QLatin1Char(' '));
    QString text;
    for (const TakenOption &taken : command.options) {
        if (!taken.help)
            continue;
        const OptionSpec &option = *taken.option;
        // The label has to be shorter than the column to share a line with its text, which leaves
        // at least one space between them. With column 21, "  --format tsv|jsonl" has 20
        // characters and is padded by one; "  -H, --with-filename" has 21 and gets its own line.
        QString label = QStringLiteral("  ");
        if (option.shortName)
            label += QLatin1String(option.shortName) + QLatin1String(", ");
        label += QLatin1String(option.name);
        if (option.valueName)
            label += QLatin1Char(' ') + QLatin1String(option.valueName);
        // A name too long for the column stands on a line of its own.
        text += label.size() < command.helpColumn ? label.leftJustified(command.helpColumn) : label + '\n' + indent;
        // Each line break inside a help text is followed by the indent, so the texts in the tables
        // carry no spaces of their own and no break at the end, which would add a blank line.
        text += QString::fromUtf8(taken.help).replace(QLatin1Char('\n'), '\n' + indent) + '\n';
    }
    return text;
}

// A negative most means no upper limit; least and most themselves are both allowed counts.
void ExpectArguments(const Options &options, qsizetype least, qsizetype most)
{
    if (options.arguments.size() < least)
        throw UsageError{QStringLiteral("missing arguments")};
    // The limit is tested for being set first, since every size is greater than -1. Only the
    // surplus is named: with most 2, "a b c d" is reported as "c d".
    if (most >= 0 && options.arguments.size() > most)
        throw UsageError{QStringLiteral("too many arguments: %1").arg(options.arguments.mid(most).join(' '))};
}

}  // namespace quendra::cli
