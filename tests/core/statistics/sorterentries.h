#pragma once

#include "core/statistics/sorter.h"

#include <QStringList>

// The entries of a sorter in its order.
inline QStringList EntriesOf(const quendra::Sorter &sorter)
{
    QStringList entries;
    for (qsizetype i = 0; i < sorter.count(); ++i)
        entries.append(sorter.at(i));
    return entries;
}
