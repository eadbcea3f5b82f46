#pragma once

#include <QString>

namespace quendra {

// A text of the program in the three interface languages. Each area keeps its
// own texts as constexpr LocalText constants next to the window that shows them.
struct LocalText {
    const char *czc;
    const char *eng;
    const char *esp;
};

// The text in the interface language ("czc", "eng", "esp"); English for any other value.
QString InLanguage(const LocalText &text, const QString &interfaceLanguage);

}  // namespace quendra
