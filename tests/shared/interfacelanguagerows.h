#pragma once

#include <QStringList>
#include <QTest>

namespace quendra {

// The program's interface languages, in the order of its language selector.
inline QStringList InterfaceLanguageCodes()
{
    return {QStringLiteral("czc"), QStringLiteral("eng"), QStringLiteral("esp")};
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
