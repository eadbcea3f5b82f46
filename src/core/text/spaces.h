#pragma once

#include <QString>

namespace quendra {

// Shrinks every run of spaces in text to one space, in place, and returns it.
// Only U+0020: tabs and line breaks stay as they are.
QString &CollapseSpaces(QString &text);

}  // namespace quendra
