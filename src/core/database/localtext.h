#pragma once

#include <QString>

namespace quendra {

// A text of the program in the three interface languages. Each area keeps its
// own texts as constexpr LocalText constants next to the window or the check
// that words them; the profile errors and the checks of typed text are worded
// here in the core, so the type lives here too.
struct LocalText {
    const char *czc;
    const char *eng;
    const char *esp;
};

// The text in the interface language ("czc", "eng", "esp"); English for any other value.
QString InLanguage(const LocalText &text, const QString &interfaceLanguage);

}  // namespace quendra
