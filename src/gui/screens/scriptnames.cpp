/*
 * Finds a script's name in two steps: first in a table of captions in Czech, English and
 * Esperanto, then, for scripts not listed there, in Qt's locale data. Since Qt knows only English
 * names, the second step is taken only where the interface speaks English; elsewhere the result is
 * empty and the caller must manage with the code.
 */
#include "gui/screens/scriptnames.h"

#include "core/text/localtext.h"

#include <QLocale>

namespace quendra {

namespace {

// One row of the table below. The code is plain ASCII, so it can be compared as Latin-1 without a
// conversion; the names hold accented letters and go through InLanguage.
struct ScriptCaption {
    const char *code;  // ISO 15924
    LocalText name;
};

// The scripts of the living languages a user is likeliest to paste, named as
// a reader of each interface language knows them; Qt names the others only
// in English.
constexpr ScriptCaption ScriptCaptions[] = {
    {"Arab", {"arabské písmo", "Arabic", "araba alfabeto"}},
    {"Armn", {"arménské písmo", "Armenian", "armena alfabeto"}},
    {"Beng", {"bengálské písmo", "Bengali", "bengala skribo"}},
    {"Cher", {"čerokézské písmo", "Cherokee", "ĉeroka skribo"}},
    {"Cyrl", {"cyrilice", "Cyrillic", "cirila alfabeto"}},
    {"Deva", {"dévanágarí", "Devanagari", "devanagaro"}},
    {"Ethi", {"etiopské písmo", "Ethiopic", "etiopa skribo"}},
    {"Geor", {"gruzínské písmo", "Georgian", "kartvela alfabeto"}},
    {"Grek", {"řecké písmo", "Greek", "greka alfabeto"}},
    {"Gujr", {"gudžarátské písmo", "Gujarati", "guĝarata skribo"}},
    {"Guru", {"gurmukhí", "Gurmukhi", "gurmukia skribo"}},
    {"Hang", {"hangul", "Hangul", "hangulo"}},
    {"Hani", {"čínské znaky", "Chinese characters", "ĉinaj signoj"}},
    {"Hebr", {"hebrejské písmo", "Hebrew", "hebrea alfabeto"}},
    {"Hira", {"hiragana", "Hiragana", "hiragano"}},
    {"Kana", {"katakana", "Katakana", "katakano"}},
    {"Khmr", {"khmerské písmo", "Khmer", "kmera skribo"}},
    {"Knda", {"kannadské písmo", "Kannada", "kanara skribo"}},
    {"Laoo", {"laoské písmo", "Lao", "laosa skribo"}},
    {"Latn", {"latinka", "Latin", "latina alfabeto"}},
    {"Mlym", {"malajálamské písmo", "Malayalam", "malajala skribo"}},
    {"Mong", {"mongolské písmo", "Mongolian", "mongola skribo"}},
    {"Mymr", {"barmské písmo", "Myanmar", "birma skribo"}},
    {"Orya", {"urijské písmo", "Oriya", "orija skribo"}},
    {"Sinh", {"sinhálské písmo", "Sinhala", "sinhala skribo"}},
    {"Syrc", {"syrské písmo", "Syriac", "siria alfabeto"}},
    {"Taml", {"tamilské písmo", "Tamil", "tamila skribo"}},
    {"Telu", {"telugské písmo", "Telugu", "telugua skribo"}},
    {"Thaa", {"thaana", "Thaana", "taana skribo"}},
    {"Thai", {"thajské písmo", "Thai", "taja skribo"}},
    {"Tibt", {"tibetské písmo", "Tibetan", "tibeta skribo"}},
};

}  // namespace

// The table comes before Qt in English too, so Hani reads "Chinese characters" there. The
// comparison is case-sensitive: "arab" does not match the row of "Arab".
QString ScriptName(QStringView code, const QString &interfaceLanguage)
{
    for (const ScriptCaption &script : ScriptCaptions) {
        if (code == QLatin1StringView(script.code))
            return InLanguage(script.name, interfaceLanguage);
    }
    // An unknown interface language speaks English, as every LocalText does.
    const int language = InterfaceLanguagePosition(interfaceLanguage);
    // A known language other than the fallback gets no name rather than an English word in the
    // middle of its sentence. A negative position means an unknown language, which goes on to Qt's
    // names like the fallback itself.
    if (language >= 0 && language != FallbackInterfaceLanguage)
        return {};
    const QLocale::Script script = QLocale::codeToScript(code);
    // AnyScript is Qt's result for a code it does not know. Its own name would mislead the user,
    // so an empty string is returned instead.
    return script == QLocale::AnyScript ? QString() : QLocale::scriptToString(script);
}

}  // namespace quendra
