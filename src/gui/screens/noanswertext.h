#pragma once

#include "core/statistics/identifier.h"

#include <QString>
#include <QStringView>

namespace quendra {

// Why the identification screen names no language, in the interface
// language, for every reason but NoAnswer::None (the empty text); script is
// the ISO 15924 code of the text's script where the reason is the script.
QString NoAnswerText(NoAnswer reason, QStringView script, const QString &interfaceLanguage);

}  // namespace quendra
