#pragma once

#include <QString>

#include <exception>

namespace quendra {

class LanguageDatabase;
class ProfileError;

// The warning that a stored profile cannot be used: which language it is and
// what is wrong with it, in the interface language.
QString ProfileWarningText(const LanguageDatabase &database, const ProfileError &error,
                           const QString &interfaceLanguage);

// The warning for work that ended for any other reason (out of memory).
QString WorkFailedText(const std::exception &error, const QString &interfaceLanguage);

}  // namespace quendra
