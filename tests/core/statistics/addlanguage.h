#pragma once

#include "core/database/languagedatabase.h"

#include <optional>

namespace quendra {

// Appends a language named by its code in every name, trained on profile if
// there is one; its position.
inline int AddLanguage(LanguageDatabase &database, const QString &code, const std::optional<FrequencyProfile> &profile)
{
    const int position = database.appendLanguage(NewLanguage{code, code, code, code, code});
    if (profile)
        database.mergeIntoStoredProfile(position, *profile);
    return position;
}

}  // namespace quendra
