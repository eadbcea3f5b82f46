/*
 * Joins a language's code and name into one selector text and cuts the code back out, the first
 * space being the border.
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
    // Without a space, the whole entry counts as the code.
    const qsizetype space = entry.indexOf(QLatin1Char(' '));
    return (space < 0 ? entry : entry.left(space)).toLower();
}

}  // namespace quendra
