#pragma once

#include "core/text/interfacelanguages.h"

#include <QString>

namespace quendra {

// One language's text of a LocalText. It has no empty value, so a LocalText
// that leaves out a language does not compile.
struct LocalTextEntry {
    constexpr LocalTextEntry(const char *text) : text(text) {}
    const char *text;  // UTF-8
};

// A text of the program in every interface language, in the order of
// InterfaceLanguages. Each area keeps its own texts as constexpr LocalText
// constants next to the window or the check that words them.
struct LocalText {
    LocalTextEntry texts[InterfaceLanguageCount];

    // The text in the language at that position of InterfaceLanguages.
    QString in(int position) const { return QString::fromUtf8(texts[position].text); }
};

// The text in the interface language (a code of InterfaceLanguages); English for any other value.
QString InLanguage(const LocalText &text, const QString &interfaceLanguage);

}  // namespace quendra
