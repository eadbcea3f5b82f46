#pragma once

#include <QString>
#include <QStringView>

#include <iterator>
#include <string_view>

namespace quendra {

// A language the windows speak.
struct InterfaceLanguage {
    // AppContext::interfaceLanguage, the Language attribute of a ForeignName,
    // the tool's --interface value; upper-cased it ends the add-language
    // dialog's lblForeignName and txtForeignName controls.
    const char *code;
    const char *selectorEntry;  // the main window's selector entry, in the language itself
    const char *englishName;    // how the tool's help and messages name it
    const char *letters;        // its letters beyond a to z, small and capital: the program font must have them
    const char *isoCode;        // ISO 639-1: names Qt's own translation of it (qtbase_cs), where Qt has one
};

// The main window's selector in its order, with the design's codes and
// entries; start-up chooses the first. Every LocalText and Caption gives its
// texts in this order, and a new language its ForeignNames.
inline constexpr InterfaceLanguage InterfaceLanguages[] = {
    {"czc", "Česky", "Czech", "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "cs"},
    {"eng", "English", "English", "", "en"},
    {"esp", "Esperanto", "Esperanto", "ĉĝĥĵŝŭĈĜĤĴŜŬ", "eo"},
};

inline constexpr int InterfaceLanguageCount = int(std::size(InterfaceLanguages));

// The row whose code is code; -1 for none.
constexpr int InterfaceLanguagePosition(std::string_view code)
{
    for (int position = 0; position < InterfaceLanguageCount; ++position) {
        if (code == InterfaceLanguages[position].code)
            return position;
    }
    return -1;
}
int InterfaceLanguagePosition(QStringView code);

// English: what a text falls back to for a code outside the table, and the
// tool's --interface when none is given.
inline constexpr int FallbackInterfaceLanguage = InterfaceLanguagePosition("eng");
static_assert(FallbackInterfaceLanguage >= 0);

// One field of every row as an English list: "Czech, English and Esperanto"
// for englishName and "and".
QString InterfaceLanguagesInWords(const char *InterfaceLanguage::*field, const char *conjunction);

}  // namespace quendra
