/*
 * Puts the texts of one window into the requested interface language. The rows of a constant table
 * are matched by the object name of the window, and each matching row sets either the window's
 * title or the text of one control found by its object name. Controls must therefore exist and
 * carry their names before ApplyCaptions runs; a name that matches nothing is passed over
 * silently, so a renamed control simply keeps its old text. Nothing is remembered between calls,
 * and calling again with another language overwrites the earlier captions.
 */
#include "gui/kit/captions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace quendra {

namespace {

// The captions of the six windows, written as the windows' designers gave them.
// A window's rows stand together, its title (empty control) first; the main
// window has no title row, its title is "Quendra" in every language. Every
// accented letter is one precomposed code point.
constexpr Caption Captions[] = {
    {"frmMain", "cmdMenu_0", "Učení", "Training", "Trejnado"},
    {"frmMain", "cmdMenu_1", "Prohlížení", "Browsing", "Rigardado"},
    {"frmMain", "cmdMenu_2", "Identifikace", "Identifying", "Identigado"},
    {"frmMain", "cmdMenu_3", "Překládání", "Translating", "Tradukado"},

    {"frmTraining", "", "Učení", "Training", "Trejnado"},
    {"frmTraining", "lblText", "1. Vložte text ve známém jazyce:", "1. Insert text in a known language:",
     "1. Enmetu tekston en konata lingvo:"},
    {"frmTraining", "lblLanguage", "2. Vyberte jazyk tohoto textu nebo přidejte jazyk nový:",
     "2. Select the language of this text or add a new language:",
     "2. Elektu la lingvon de tiu ĉi teksto aŭ aldonu novan lingvon:"},
    {"frmTraining", "cmdAddLanguage", "Přidat nový jazyk", "Add new language", "Aldonu novan lingvon"},
    {"frmTraining", "lblStart", "3. Stisknutím tlačítka spusťte proces učení:",
     "3. Press the button to start the training process:", "3. Premu la butonon por starti la trejnan procezon:"},
    {"frmTraining", "cmdStart", "Spustit učení", "Start training", "Startu trejnadon"},
    {"frmTraining", "lblStartMsgBox",
     "Poznatky získané zpracováním textu byly úspěšně uloženy do databáze jazykových charakteristik.",
     "Findings made during the procession of the text have been successfully stored into the database of "
     "language characteristics.",
     "Trovaĵoj faritaj dum la prilaborado de la teksto estas sukcese storitaj en la datumbankon de statistikaj "
     "karakterizaĵoj."},

    {"frmBrowsing", "", "Prohlížení", "Browsing", "Rigardado"},
    {"frmBrowsing", "lblLanguage", "1. Vyberte jazyk, jehož statistické charakteristiky chcete zobrazit:",
     "1. Select the language whose statistical characteristics you want to display:",
     "1. Elektu la lingvon, kies statistikaj karakterizaĵoj vi volas vidigi:"},
    {"frmBrowsing", "lblStatistics", "2. Statistické charakteristiky tohoto jazyka:",
     "2. Statistical characteristics of this language:", "2. Statistikaj karakterizaĵoj de tiu ĉi lingvo:"},
    {"frmBrowsing", "lblCompare", "3. Statistické charakteristiky dvou vybraných jazyků můžete porovnat:",
     "3. The statistical characteristics of the two selected languages may be compared:",
     "3. La statistikajn karakterizaĵojn de la du elektitaj lingvoj oni povas kompari:"},
    {"frmBrowsing", "cmdCompare", "Porovnat", "Compare", "Komparu"},
    {"frmBrowsing", "lblDifference", "4. Míra podobnosti dvou vybraných jazyků (čím menší číslo, tím podobnější):",
     "4. Similarity index of the two selected languages (the lesser number, the more similar):",
     "4. Indico de similareco de la du selektitaj lingvoj (ju pli malalta numero, des pli similaj):"},
    {"frmBrowsing", "lblMap", "Mapa jazyků (čím tmavší, tím podobnější):",
     "Map of the languages (the darker, the more similar):",
     "Mapo de la lingvoj (ju pli malhela, des pli similaj):"},

    {"frmIdentification", "", "Identifikace", "Identifying", "Identigado"},
    {"frmIdentification", "lblText", "1. Vložte text v neznámém jazyce:", "1. Insert text in the unknown language:",
     "1. Enmetu tekston en la nekonata lingvo:"},
    {"frmIdentification", "lblStart", "2. Stisknutím tlačítka spusťte proces identifikace jazyka:",
     "2. Press the button to start the language identification process:",
     "2. Premu la butonon por starti la lingvo-identigantan procezon:"},
    {"frmIdentification", "cmdStart", "Identifikovat", "Identify", "Identigu"},
    {"frmIdentification", "lblMethod", "Metoda:", "Method:", "Metodo:"},
    {"frmIdentification", "lblLanguage", "3. Text je v jazyce:", "3. The text is in:", "3. La teksto estas en:"},
    {"frmIdentification", "lblAlternativeLanguages", "Alternativní jazyky:", "Alternative languages:",
     "Alternaj lingvoj:"},
    {"frmIdentification", "lblSegments", "Jazyky v textu:", "Languages in the text:", "Lingvoj en la teksto:"},

    {"frmTranslation", "", "Překládání", "Translating", "Tradukado"},
    {"frmTranslation", "lblSourceText", "1. Vložte text, který chcete přeložit:",
     "1. Insert the text you want to have translated:", "1. Enmetu tekston, kiun vi volas lasi traduki:"},
    {"frmTranslation", "lblParameters", "2. Vyberte zdrojový a cílový jazyk a použitý překladač:",
     "2. Select the source and target languages and the engine used:",
     "2. Elektu la font- kaj cellingvojn kaj la uzota tradukilo:"},
    {"frmTranslation", "lblSourceLanguage", "Zdrojový jazyk:", "Source language:", "Fontlingvo:"},
    {"frmTranslation", "lblTargetLanguage", "Cílový jazyk:", "Target language:", "Cellingvo:"},
    {"frmTranslation", "lblEngine", "Překladač:", "Engine:", "Tradukilo:"},
    {"frmTranslation", "lblStart", "3. Stisknutím tlačítka spusťte překlad:",
     "3. Press the button to start the translating:", "3. Premu la butonon por starti la tradukadon:"},
    {"frmTranslation", "cmdStart", "Spustit překlad", "Start translating", "Startu tradukadon"},
    {"frmTranslation", "lblTargetText", "4. Prohlédněte si výsledný přeložený text:",
     "4. Look at the resulted translated text:", "4. Rigardu la rezultatan tradukitan tekston:"},

    {"frmAddLanguage", "", "Přidat nový jazyk", "Add new language", "Aldonu novan lingvon"},
    {"frmAddLanguage", "lblCode", "Kód:", "Code:", "Kodo:"},
    {"frmAddLanguage", "lblNativeName", "Jméno v jazyce samotném:", "Name in the language itself:",
     "Nomo en la lingvo mem:"},
    {"frmAddLanguage", "lblForeignNameCZC", "Jméno v češtině:", "Name in Czech:", "Nomo en la Ĉeĥa:"},
    {"frmAddLanguage", "lblForeignNameENG", "Jméno v angličtině:", "Name in English:", "Nomo en la Angla:"},
    {"frmAddLanguage", "lblForeignNameESP", "Jméno v esperantu:", "Name in Esperanto:", "Nomo en Esperanto:"},
    {"frmAddLanguage", "cmdAdd", "Přidat", "Add", "Aldonu"},
    {"frmAddLanguage", "cmdCancel", "Storno", "Cancel", "Nuligu"},
};

// The control of window with that name; controls of windows it owns (a dialog
// over a screen) are not its own.
QWidget *FindControl(QWidget *window, const char *name)
{
    // The search goes through all levels below the window, so it also returns namesakes inside a
    // dialog the window owns. Names repeat across windows: cmdStart, for example, has rows for
    // frmTraining, frmIdentification and frmTranslation.
    const QList<QWidget *> candidates = window->findChildren<QWidget *>(QString::fromLatin1(name));
    for (QWidget *candidate : candidates) {
        // window() gives the nearest enclosing top-level widget, which for a control in an owned
        // dialog is that dialog, so the control is rejected here. The window passed in must itself
        // be top-level: for an embedded widget window() would give the outer one and no candidate
        // would match. If two of its own controls share a name, just the first found gets the
        // caption.
        if (candidate->window() == window)
            return candidate;
    }
    // Null is an ordinary result, and the caller then skips the row.
    return nullptr;
}

// Handles labels and buttons; a control of another type keeps its content even when the table has
// a row for it. A new kind of captioned control needs its own branch here.
void SetCaption(QWidget *control, const QString &text)
{
    // The casts test the real type and give null on a mismatch, so the name prefix of a control
    // plays no part. QAbstractButton covers push buttons, check boxes and radio buttons alike. On
    // a button an ampersand in the text would turn into a keyboard shortcut; no caption in the
    // table has one.
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
}

}  // namespace

// The span views the constant array without copying it. The array has static storage, so the span
// stays valid for the whole run. Title rows are included, recognisable by their empty control
// name.
std::span<const Caption> CaptionTable()
{
    return Captions;
}

// For frmAddLanguage in English, the first matching row sets the title to "Add new language", the
// next sets lblCode to "Code:", and so on down to cmdCancel with "Cancel".
void ApplyCaptions(QWidget *window, const QString &interfaceLanguage)
{
    // Before start-up has chosen Czech the language is empty: nothing changes.
    const int language = InterfaceLanguagePosition(interfaceLanguage);
    // This check must come before the loop, because the position is used there to pick a text and
    // a negative one stands for no language.
    if (!window || language < 0)
        return;

    // A window whose name has no rows, compared exactly, is left as it is.
    const QByteArray windowName = window->objectName().toUtf8();
    // The scan runs through the whole table and does not stop after the window's last row, so a
    // row placed apart from its group would still be applied.
    for (const Caption &caption : Captions) {
        if (windowName != caption.window)
            continue;
        const QString text = caption.text.in(language);
        // The first character is read directly, so a title row needs an empty string as its
        // control, never a null pointer.
        if (*caption.control == '\0') {
            window->setWindowTitle(text);
        } else if (QWidget *control = FindControl(window, caption.control)) {
            // Reached just when the control was found, so SetCaption can rely on a non-null
            // pointer.
            SetCaption(control, text);
        }
    }
}

}  // namespace quendra
