#pragma once

#include <QString>

namespace quendra {

// The family for every text of the program: "Arial Unicode MS" where present,
// otherwise the first installed family that has every letter of the
// interface languages; empty when none has them all (the toolkit's font stays then).
QString ProgramFontFamily();

// Makes ProgramFontFamily the application font, at the platform's usual size.
// Called once, after the QApplication exists and before any window is built.
void UseProgramFont();

}  // namespace quendra
