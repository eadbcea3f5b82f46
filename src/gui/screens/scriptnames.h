#pragma once

#include <QString>
#include <QStringView>

namespace quendra {

// A writing system's name for the identification screen, from its ISO 15924
// code ("Arab"), in the interface language; empty for a script without one,
// which the screen then names by its code alone.
QString ScriptName(QStringView code, const QString &interfaceLanguage);

}  // namespace quendra
