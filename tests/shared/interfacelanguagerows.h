#pragma once

#include "core/text/interfacelanguages.h"

#include <QStringList>
#include <QTest>

namespace quendra {

// The program's interface languages, in the order of its language selector.
inline QStringList InterfaceLanguageCodes()
{
    QStringList codes;
    for (const InterfaceLanguage &language : InterfaceLanguages)
        codes << QString::fromLatin1(language.code);
    return codes;
}

// One data row per interface language, named by its code, in the column
// interfaceLanguage: a check that must hold whichever language the user picked.
inline void AddInterfaceLanguageRows()
{
    QTest::addColumn<QString>("interfaceLanguage");
    for (const QString &code : InterfaceLanguageCodes())
        QTest::newRow(qPrintable(code)) << code;
}

}  // namespace quendra
