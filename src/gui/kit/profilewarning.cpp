/*
 * Builds warning texts in the interface language by filling a problem description into a
 * translated sentence, naming the language concerned where it can be determined.
 */
#include "gui/kit/profilewarning.h"

#include "core/database/languagedatabase.h"
#include "core/text/localtext.h"

namespace quendra {

namespace {

// %1 is the name of the language, %2 the problem in plain words.
constexpr LocalText ProfileWarning{
    "Statistiky jazyka „%1“ nelze použít. %2",
    "The statistics of the language \"%1\" cannot be used. %2",
    "La statistikoj de la lingvo „%1“ ne estas uzeblaj. %2",
};
// For a profile whose language is not known.
constexpr LocalText UnnamedProfileWarning{
    "Statistiky jazyka nelze použít. %1",
    "The statistics of a language cannot be used. %1",
    "La statistikoj de lingvo ne estas uzeblaj. %1",
};
// %1 is the system's reason.
constexpr LocalText WorkFailed{
    "Práci nebylo možné dokončit: %1",
    "The work could not be finished: %1",
    "La laboro ne estis finebla: %1",
};

}  // namespace

QString ProfileWarningText(const LanguageDatabase &database, const ProfileError &error,
                           const QString &interfaceLanguage)
{
    // The problem is described in the same interface language as the sentence around it.
    const QString problem = error.describe(interfaceLanguage);
    const int position = error.languagePosition();
    // With three languages, positions 0 to 2 get a name, while -1 or 3 falls back to the sentence
    // without one. Just the range is checked, so the database must still have the order the
    // error's position refers to.
    if (position < 0 || position >= database.languageCount())
        return InLanguage(UnnamedProfileWarning, interfaceLanguage).arg(problem);
    // Both values go in through one arg call: chained calls would replace a "%2" occurring inside
    // the language name.
    return InLanguage(ProfileWarning, interfaceLanguage)
        .arg(LanguageName(database, position, interfaceLanguage), problem);
}

QString WorkFailedText(const std::exception &error, const QString &interfaceLanguage)
{
    // what() returns plain bytes, read here in the system's local encoding.
    return InLanguage(WorkFailed, interfaceLanguage).arg(QString::fromLocal8Bit(error.what()));
}

}  // namespace quendra
