#pragma once

#include <QString>

namespace quendra {

class LanguageDatabase;

// The language entry of a selector: the code upper-cased, one space, LanguageName.
QString LanguageEntry(const LanguageDatabase &database, int position, const QString &interfaceLanguage);
// The code that an entry stands for: its text before the first space, in lower case.
QString CodeFromEntry(const QString &entry);
// The first language whose code is code but for letter case ("SLO" beside
// "slo" would make two entries that look alike); -1 when there is none.
int FindCodeInAnyCase(const LanguageDatabase &database, const QString &code);

}  // namespace quendra
