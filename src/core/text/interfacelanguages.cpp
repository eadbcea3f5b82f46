/*
 * Walks the language table in row order, to find a code's row or to join one column into a phrase.
 */
#include "core/text/interfacelanguages.h"

namespace quendra {

int InterfaceLanguagePosition(QStringView code)
{
    for (int position = 0; position < InterfaceLanguageCount; ++position) {
        // The comparison is case-sensitive, so "ENG" finds no row.
        if (code == QLatin1String(InterfaceLanguages[position].code))
            return position;
    }
    return -1;
}

QString InterfaceLanguagesInWords(const char *InterfaceLanguage::*field, const char *conjunction)
{
    QString words;
    for (int position = 0; position < InterfaceLanguageCount; ++position) {
        // With three rows, position 1 gets the comma; at position 2, 2 + 1 < 3 fails, so the
        // conjunction goes in.
        if (position > 0)
            words += position + 1 < InterfaceLanguageCount ? QStringLiteral(", ")
                                                           : QLatin1Char(' ') + QLatin1String(conjunction)
                                                                 + QLatin1Char(' ');
        words += QString::fromUtf8(InterfaceLanguages[position].*field);
    }
    return words;
}

}  // namespace quendra
