#pragma once

#include "core/statistics/identifier.h"

#include <QStringList>

// The codes of an identification, closest first.
inline QStringList CodesOf(const quendra::Identification &identification)
{
    return QStringList(identification.codes.begin(), identification.codes.end());
}
