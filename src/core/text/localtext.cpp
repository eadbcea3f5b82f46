/*
 * Picks a text by language code, replacing the -1 of an unknown code before it indexes the array.
 */
#include "core/text/localtext.h"

namespace quendra {

QString InLanguage(const LocalText &text, const QString &interfaceLanguage)
{
    const int position = InterfaceLanguagePosition(interfaceLanguage);
    return text.in(position < 0 ? FallbackInterfaceLanguage : position);
}

}  // namespace quendra
