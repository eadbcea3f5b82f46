#pragma once

#include <QComboBox>
#include <QObject>
#include <QString>
#include <QStringList>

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

// The entries of a selector in its order.
inline QStringList EntriesOf(const QComboBox &selector)
{
    QStringList entries;
    for (int index = 0; index < selector.count(); ++index)
        entries << selector.itemText(index);
    return entries;
}

}  // namespace quendra
