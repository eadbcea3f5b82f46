#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace quendra::cli {

// Text from outside the tool (a translation, a stored name or sequence, a file
// name) must not act on the terminal that shows it: a control character would
// be taken as a command there (ESC begins a sequence that clears the screen or
// sets the title, a NUL or a lone CR hides what stands before it).

// The C0 controls, DEL and the C1 controls.
constexpr bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// What stands for a control character that is not shown.
inline constexpr QChar ReplacedCharacter = QChar(QChar::ReplacementCharacter);

// Running text: tabs and line ends (LF, CR LF) are kept, every other control
// character becomes U+FFFD.
QString SafeText(QStringView text);

// A field of a line of TSV or a name in a message: tabs and line ends are
// replaced too, so that the field stays one field of one line.
QString SafeField(QStringView text);

}  // namespace quendra::cli
