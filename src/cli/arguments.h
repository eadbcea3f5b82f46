#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

namespace quendra::cli {

// A mistake in the command line: the tool says what and exits with WrongUsage.
struct UsageError {
    QString message;
};

// A command that cannot be carried out: the tool says why and exits with Failure.
struct CommandFailure {
    QString message;
};

struct OptionSpec {
    const char *name;  // with its dashes: "--top"
    bool takesValue;
};

// A command's arguments: options in any place ("--top 5" or "--top=5"), the
// rest in order. "--" ends the options; "-" alone is an argument (standard input).
struct ParsedArguments {
    QStringList arguments;
    QHash<QString, QString> options;
    bool help = false;  // --help or -h

    bool has(const char *option) const { return options.contains(QLatin1String(option)); }
    QString value(const char *option) const { return options.value(QLatin1String(option)); }
};

// Throws UsageError for an unknown option or a missing value.
ParsedArguments ParseArguments(const QStringList &arguments, std::span<const OptionSpec> known);

// The value of a count option: a whole number from 0 up. Throws UsageError otherwise.
int CountOption(const ParsedArguments &parsed, const char *option, int fallback);

}  // namespace quendra::cli
