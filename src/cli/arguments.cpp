/*
 * Turns a command's argument list into positional arguments and an option table in one
 * left-to-right pass, then reads whole numbers from that table. Mistakes leave as a thrown
 * UsageError, so a caller never receives a half-filled result.
 */
#include "cli/arguments.h"

#include <algorithm>

namespace quendra::cli {

ParsedArguments ParseArguments(const QStringList &arguments, std::span<const OptionSpec> known)
{
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            parsed.arguments << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Tested before the lookup, so help needs no entry in known; parsing goes on, and a later
        // unknown option still throws.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
            continue;
        }
        // Only the first "=" splits: "--name=a=b" gives the name "--name" and the value "a=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const OptionSpec &option) { return name == QLatin1String(option.name); });
        if (found == known.end())
            throw UsageError{QStringLiteral("unknown option %1").arg(name)};
        if (!found->takesValue) {
            if (equals >= 0)
                throw UsageError{QStringLiteral("the option %1 takes no value").arg(name)};
            // The empty value only marks presence for has(). Inserting replaces, so a repeated
            // option keeps its last value.
            parsed.options.insert(name, QString());
        } else if (equals >= 0) {
            parsed.options.insert(name, argument.mid(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument even if it starts with a dash; the increment keeps it from
            // being parsed again.
            parsed.options.insert(name, arguments[++i]);
        } else {
            throw UsageError{QStringLiteral("the option %1 needs a value").arg(name)};
        }
    }
    return parsed;
}

int CountOption(const ParsedArguments &parsed, const char *option, int fallback)
{
    if (!parsed.has(option))
        return fallback;
    const QString text = parsed.value(option);
    bool ok = false;
    const int count = text.toInt(&ok);
    // toInt accepts "+5", hence the separate sign test; an empty value, as from "--top=", fails
    // the conversion.
    if (!ok || count < 0 || text.startsWith(QLatin1Char('+')))
        throw UsageError{QStringLiteral("%1 needs a whole number from 0 up, not \"%2\"").arg(QLatin1String(option), text)};
    return count;
}

}  // namespace quendra::cli
