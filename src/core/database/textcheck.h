#pragma once

#include <QString>

namespace quendra {

// Why a code or a name cannot be taken as typed.
struct TextProblem {
    enum class Kind {
        None,
        Empty,             // a code must hold something
        Control,           // a control character (C0 or C1)
        TabOrLineBreak,    // in a code: a tab, a line end or a line separator
        NotACharacter,     // a lone surrogate, U+FFFE or U+FFFF: no file can hold it
        ByteOrderMark,     // U+FEFF first: readers of text and command lines drop it unseen
    };
    Kind kind = Kind::None;
    qsizetype position = -1;  // of the first offending character, in UTF-16 units
    char32_t character = 0;

    explicit operator bool() const { return kind != Kind::None; }
    // The problem in plain words, in the interface language (a code of InterfaceLanguages).
    QString describe(const QString &interfaceLanguage) const;
};

// A language code as entered: not empty, and without control characters, tabs
// or line breaks, so that it shows on one line and stays one field of the
// tool's tab-separated output.
TextProblem CheckCode(const QString &code);
// A language name as entered: any text but control characters. Tabs and line
// ends too are refused: names stand on one line in every selector and in the
// tool's output (a file may still hold them, and they are kept).
TextProblem CheckName(const QString &name);

}  // namespace quendra
