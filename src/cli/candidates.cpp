/*
 * Narrows the loaded database to the languages the user wants compared, by deleting the others
 * from memory. The option lists are first turned into sets of native codes and checked against the
 * database, and only then is anything removed. It has to run before data is derived from the
 * database, such as the ranking cache.
 */
#include "cli/candidates.h"

#include "core/database/languagedatabase.h"

#include <QSet>

namespace quendra::cli {

namespace {

QSet<QString> CodesOf(const LanguageDatabase &database, const ParsedArguments &parsed, const char *option,
                      CodeSystem codes)
{
    QSet<QString> natives;
    // Empty parts are skipped and blanks trimmed, so "a, b,," gives two codes. The set absorbs
    // duplicates.
    for (const QString &given : parsed.value(option).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString native = NativeCode(given.trimmed(), codes);
        // A misspelt code fails here instead of quietly having no effect; the message shows it as
        // the user typed it.
        if (database.findLanguage(native) < 0)
            throw CommandFailure{QStringLiteral("%1: the database has no language with the code \"%2\"")
                                 .arg(QLatin1String(option), given.trimmed())};
        natives.insert(native);
    }
    if (natives.isEmpty())
        throw UsageError{QStringLiteral("%1 needs codes joined by \",\"").arg(QLatin1String(option))};
    return natives;
}

}  // namespace

void RestrictCandidates(LanguageDatabase &database, const ParsedArguments &parsed, CodeSystem codes)
{
    if (!parsed.has("--only") && !parsed.has("--ignore"))
        return;
    // Both lists are resolved before the first removal, so a code named in both is still found.
    const QSet<QString> only = parsed.has("--only") ? CodesOf(database, parsed, "--only", codes) : QSet<QString>();
    const QSet<QString> ignored =
        parsed.has("--ignore") ? CodesOf(database, parsed, "--ignore", codes) : QSet<QString>();
    // Counting down means that a removal can renumber only positions already visited.
    for (int position = database.languageCount() - 1; position >= 0; --position) {
        const QString code = database.code(position).value_or(QString());
        // The test for --only matters: without it, the empty set would remove every language. A
        // code in both lists is removed.
        if ((parsed.has("--only") && !only.contains(code)) || ignored.contains(code))
            database.removeLanguage(position);
    }
    if (database.languageCount() == 0)
        throw CommandFailure{QStringLiteral("no language is left to compare with")};
}

}  // namespace quendra::cli
