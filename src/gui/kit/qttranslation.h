#pragma once

#include <QString>

namespace quendra {

// Qt's own texts (standard buttons, the file dialog, the text boxes' menus)
// in the interface language where Qt has a translation of it: Czech has one,
// Esperanto none, so its windows get Qt's English there.
void UseQtTranslation(const QString &interfaceLanguage);

}  // namespace quendra
