#pragma once

#include <QLocale>

namespace quendra {

// A decimal point and a decimal comma, and Czech's own letter order (ch after h).
inline const QLocale English(QLocale::English, QLocale::UnitedStates);
inline const QLocale Czech(QLocale::Czech, QLocale::CzechRepublic);

}  // namespace quendra
