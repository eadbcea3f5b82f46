#pragma once

#include <QString>

#include <span>
#include <string_view>

namespace quendra {

// How a language's code is written: as the database has it (the program's own
// three-letter codes, such as czc or ger), or as ISO 639-1 (cs) or ISO 639-3 (ces).
enum class CodeSystem { Native, Iso639_1, Iso639_3 };

struct LanguageCodes {
    std::string_view native;
    std::string_view iso639_1;
    std::string_view iso639_3;
};

// The codes of every language of the starter database.
std::span<const LanguageCodes> KnownLanguageCodes();

// The database code nativeCode written in system; a code the table does not
// know (a language the user added) is given back unchanged.
QString CodeIn(const QString &nativeCode, CodeSystem system);

// The database code that code stands for in system; unchanged when unknown.
QString NativeCode(const QString &code, CodeSystem system);

}  // namespace quendra
