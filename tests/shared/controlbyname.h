#pragma once

#include <QObject>
#include <QString>

namespace quendra {

// The control of that object name in window; a test whose control is missing
// cannot go on, so it stops the run with the name.
template <typename T> T *ControlByName(const QObject &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

}  // namespace quendra
