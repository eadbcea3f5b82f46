/*
 * Selects one of three UTF-8 strings by an exact, case-sensitive match on the language code, so
 * "CZC" gets English.
 */
#include "core/database/localtext.h"

namespace quendra {

QString InLanguage(const LocalText &text, const QString &interfaceLanguage)
{
    if (interfaceLanguage == QLatin1String("czc"))
        return QString::fromUtf8(text.czc);
    if (interfaceLanguage == QLatin1String("esp"))
        return QString::fromUtf8(text.esp);
    return QString::fromUtf8(text.eng);
}

}  // namespace quendra
