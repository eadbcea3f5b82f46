#pragma once

#include "cli/failures.h"
#include "cli/resultformat.h"

#include "core/database/languagecodes.h"
#include "core/statistics/scorer.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <span>

namespace quendra::cli {

// What similarity writes.
enum class SimilarityFormat {
    Tsv,  // the matrix of similarity indices
    Svg,  // the picture
};

// What a command line says, read once: the arguments in order and every
// option's value, checked. Each command reads the fields of the options it
// takes (options.cpp lists them); an option not given keeps its default.
struct Options {
    QStringList arguments;  // the command's arguments, in order
    bool help = false;      // --help or -h
    bool version = false;   // --version, before the command
    // --db, before the command or after it (the last one given); never empty.
    std::optional<QString> database;

    // identify
    bool lines = false;
    std::optional<int> alternatives;
    bool distances = false;
    ResultFormat format = ResultFormat::Tsv;
    bool withFileName = false;  // -H, --with-filename
    bool noFileName = false;    // --no-filename
    CodeSystem codes = CodeSystem::Native;  // and languages
    // --only and --ignore: the codes as given, trimmed; never an empty list.
    std::optional<QStringList> only;
    std::optional<QStringList> ignore;
    std::optional<int> jobs;  // and train: from 1 to 1024
    bool lineBuffered = false;
    QString encoding;  // and train; empty: UTF-8, or as the byte-order mark says
    int minCount = 1;  // train: what the texts hold fewer times is not learnt
    std::optional<RankingMethod> method;
    bool scores = false;
    std::optional<double> minConfidence;  // from 0 to 1
    bool timing = false;
    bool segments = false;
    bool raw = false;  // count the texts as given, not cleaned

    // serve
    std::optional<QString> listen;  // ADDRESS:PORT, checked by the command
    std::optional<qint64> maxBody;
    std::optional<int> maxTexts;
    std::optional<int> maxConnections;
    std::optional<int> timeout;

    // languages
    std::optional<QString> interfaceLanguage;  // czc, eng or esp
    // ngrams
    std::optional<int> top;
    // similarity
    SimilarityFormat similarityFormat = SimilarityFormat::Tsv;
    std::optional<QString> names;  // the interface language of --names, as czc, eng or esp
    // train and add
    std::optional<int> wait;
    // translate
    std::optional<QString> engine;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QUrl> address;  // a base address that can be used
    bool list = false;
};

struct OptionSpec;

// An option a command takes, with the text its --help gives (nullptr: not
// listed there, as --db after a command).
struct TakenOption {
    const OptionSpec *option;
    const char *help;
};

// A command's command line: the options it takes, in the order its help lists
// them and their values are read, and how many arguments it takes.
struct CommandOptions {
    std::span<const TakenOption> options;
    qsizetype leastArguments;
    qsizetype mostArguments;  // < 0: no limit, or the command checks them itself
    int helpColumn;           // where the option texts start in its help
};

// The tool's own options (before the command) and each command's.
extern const CommandOptions ToolOptions;
extern const CommandOptions IdentifyOptions;
extern const CommandOptions TrainOptions;
extern const CommandOptions AddOptions;
extern const CommandOptions RepairOptions;
extern const CommandOptions LanguagesOptions;
extern const CommandOptions NgramsOptions;
extern const CommandOptions CompareOptions;
extern const CommandOptions SimilarityOptions;
extern const CommandOptions TranslateOptions;
extern const CommandOptions ServeOptions;

// Reads the tool's options that stand before the command, up to the first
// argument that is none; it stops early at --help or --version. Returns where
// it stopped. Throws UsageError for an unknown option or a missing value.
qsizetype ReadToolOptions(const QStringList &arguments, Options &options);

// Reads a command's arguments: its options in any place ("--top 5" or
// "--top=5"), the rest in order; "--" ends the options, "-" alone is an
// argument (standard input). Unless help is asked for, it then checks --db,
// the number of arguments and every value. Throws UsageError.
void ReadCommandOptions(const QStringList &arguments, const CommandOptions &command, Options &options);

// The options part of a help text: one paragraph per listed option.
QString OptionHelp(const CommandOptions &command);

// Throws UsageError unless there are least..most arguments (most < 0: no limit).
void ExpectArguments(const Options &options, qsizetype least, qsizetype most);

}  // namespace quendra::cli
