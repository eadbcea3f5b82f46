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
constexpr LocalText BelowMinConfidenceText{
    "Žádný jazyk nedosahuje požadované jistoty.",
    "No language reaches the confidence asked for.",
    "Neniu lingvo atingas la petitan certecon.",
};

}  // namespace

QString NoAnswerText(NoAnswer reason, QStringView script, const QString &interfaceLanguage)
{
    Q_UNUSED(script);
    switch (reason) {
    case NoAnswer::None:
        break;
    case NoAnswer::NoLanguage:
        return InLanguage(NoLanguagesText, interfaceLanguage);
    case NoAnswer::NoLetters:
        return InLanguage(NoLettersText, interfaceLanguage);
    case NoAnswer::BelowMinConfidence:
        return InLanguage(BelowMinConfidenceText, interfaceLanguage);
    }
    return {};
}

}  // namespace quendra
