/*
 * Builds the line a selector shows for a language, takes the code back out of such a line, and
 * finds a stored language by a code in whatever case, as the capitals of an entry hide the stored
 * case.
 */
#include "core/database/languageentry.h"

#include "core/database/languagedatabase.h"

namespace quendra {

QString LanguageEntry(const LanguageDatabase &database, int position, const QString &interfaceLanguage)
{
    return database.code(position).value_or(QString()).toUpper() + QLatin1Char(' ')
           + LanguageName(database, position, interfaceLanguage);
}

QString CodeFromEntry(const QString &entry)
{
    const qsizetype space = entry.indexOf(QLatin1Char(' '));
    // "SLO abc" gives "slo"; an entry without a space is taken whole.
    return (space < 0 ? entry : entry.left(space)).toLower();
}

int FindCodeInAnyCase(const LanguageDatabase &database, const QString &code)
{
    // The entries' capitals decide what looks alike ("ß" and "ss" as "SS").
    const QString capitals = code.toUpper();
    for (int position = 0; position < database.languageCount(); ++position) {
        // A language without a Code counts as having an empty one.
        const QString stored = database.code(position).value_or(QString());
        if (stored.compare(code, Qt::CaseInsensitive) == 0 || stored.toUpper() == capitals)
            return position;
    }
    return -1;
}

}  // namespace quendra
