#pragma once

#include <QString>

namespace quendra {

class LanguageDatabase;

// The language entry of a selector: the code upper-cased, one space, LanguageName.
QString LanguageEntry(const LanguageDatabase &database, int position, const QString &interfaceLanguage);
// The code that an entry stands for: its text before the first space, in lower case.
QString CodeFromEntry(const QString &entry);

}  // namespace quendra
