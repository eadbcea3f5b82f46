#pragma once

#include "gui/kit/captions.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace quendra {

inline QString CaptionIn(const Caption &caption, const QString &interfaceLanguage)
{
    return InLanguage(caption.text, interfaceLanguage);
}

// Every row of window's caption table shows its text in interfaceLanguage on
// the real widgets; with fitting, each captioned control is wide enough for it
// and lies inside the window. Callers check QTest::currentTestFailed().
inline void VerifyCaptions(const QWidget &window, const QString &interfaceLanguage, bool fitting = false)
{
    int rows = 0;
    for (const Caption &caption : CaptionTable()) {
        if (window.objectName() != QLatin1String(caption.window))
            continue;
        ++rows;
        const QString expected = CaptionIn(caption, interfaceLanguage);
        if (!*caption.control) {
            QCOMPARE(window.windowTitle(), expected);
            continue;
        }
        auto *control = window.findChild<QWidget *>(QString::fromLatin1(caption.control));
        QVERIFY2(control, caption.control);
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), expected);
        else if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), expected);
        else
            QFAIL(caption.control);
        if (fitting) {
            QVERIFY2(control->width() >= control->sizeHint().width(), caption.control);
            QVERIFY2(control->geometry().right() < window.width(), caption.control);
        }
    }
    QVERIFY(rows > 0);
}

}  // namespace quendra
