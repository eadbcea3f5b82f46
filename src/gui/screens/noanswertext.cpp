/*
 * Turns the reason why no language was named into a sentence for the user. The sentences are
 * constants in Czech, English and Esperanto, in that order, and InLanguage picks one by the
 * interface language. Only the script reason needs more: its sentence takes in the script's name
 * from ScriptName.
 */
#include "gui/screens/noanswertext.h"

#include "core/text/localtext.h"
#include "gui/screens/scriptnames.h"

namespace quendra {

namespace {

constexpr LocalText NoLanguagesText{
    "Databáze neobsahuje žádný jazyk, se kterým by bylo možné text porovnat.",
    "The database holds no language to compare the text with.",
    "La datumbanko enhavas neniun lingvon, kun kiu kompari la tekston.",
};
constexpr LocalText NoLettersText{
    "Text neobsahuje žádné písmeno.",
    "The text holds no letter.",
    "La teksto enhavas neniun literon.",
};
// %1 is the script: its name and code, or the code alone.
constexpr LocalText ScriptText{
    "Žádný jazyk databáze nepoužívá písmo textu: %1.",
    "No language of the database uses the text's script: %1.",
    "Neniu lingvo de la datumbanko uzas la skribon de la teksto: %1.",
};
// Stands in for ScriptText when the script has no code, so that no sentence ends in a colon with
// nothing after it.
constexpr LocalText UnnamedScriptText{
    "Žádný jazyk databáze nepoužívá písmo textu.",
    "No language of the database uses the text's script.",
    "Neniu lingvo de la datumbanko uzas la skribon de la teksto.",
};
constexpr LocalText UnknownText{
    "Text se nepodobá žádnému jazyku databáze.",
    "The text is unlike every language of the database.",
    "La teksto similas al neniu lingvo de la datumbanko.",
};
constexpr LocalText BelowMinConfidenceText{
    "Žádný jazyk nedosahuje požadované jistoty.",
    "No language reaches the confidence asked for.",
    "Neniu lingvo atingas la petitan certecon.",
};

}  // namespace

QString NoAnswerText(NoAnswer reason, QStringView script, const QString &interfaceLanguage)
{
    // Without a default branch, a compiler that checks switches over enumerations can point out a
    // reason added later that has no sentence.
    switch (reason) {
    case NoAnswer::None:
        break;
    case NoAnswer::NoLanguage:
        return InLanguage(NoLanguagesText, interfaceLanguage);
    case NoAnswer::NoLetters:
        return InLanguage(NoLettersText, interfaceLanguage);
    case NoAnswer::BelowMinConfidence:
        return InLanguage(BelowMinConfidenceText, interfaceLanguage);
    case NoAnswer::Script: {
        if (script.isEmpty())
            return InLanguage(UnnamedScriptText, interfaceLanguage);
        const QString name = ScriptName(script, interfaceLanguage);
        const QString code = script.toString();
        // The inner text is built first: "Arabic" and "Arab" become "Arabic (Arab)", which then
        // replaces the %1 of the sentence. A script without a name leaves just its code there.
        return InLanguage(ScriptText, interfaceLanguage)
            .arg(name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(name, code));
    }
    case NoAnswer::Unknown:
        return InLanguage(UnknownText, interfaceLanguage);
    }
    // Reached for NoAnswer::None, where there is nothing to explain.
    return {};
}

}  // namespace quendra
