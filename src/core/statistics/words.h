#pragma once

#include <QString>
#include <QStringList>

namespace quendra {

// The characters that separate words besides the space and line breaks: tab,
// ASCII punctuation and digits, delete, and the non-letters of the upper half
// of the Windows-1250 code page. Exactly 90 characters.
QStringView NonLetterCharacters();

// The lower-case words of a text, in text order; never an empty word.
QStringList SplitIntoWords(const QString &text);

// These change text in place and return it.
QString &LineBreaksToSpaces(QString &text);
QString &ReplaceCharacters(QString &text, QStringView fromSet, QStringView toSet);

}  // namespace quendra
