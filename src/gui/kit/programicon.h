#pragma once

#include <QIcon>

namespace quendra {

// The program's icon in every size it ships in, for the windows' title bars
// and task switchers; the desktop's menu finds the same pictures installed.
QIcon ProgramIcon();

}  // namespace quendra
