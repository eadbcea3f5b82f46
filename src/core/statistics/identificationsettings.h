#pragma once

#include "core/statistics/scorer.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quendra {

// What quendra.ini may say about identifying, optional:
//   [Identification]
//   Method=distance      (or likelihood)
// A missing or unknown method is the distance method.
RankingMethod ReadIdentificationMethod(const QString &folder);
// Sets Method= of that group in quendra.ini in folder to the method's word,
// every other line of the file kept as it was; the empty text when written,
// else the system's reason.
QString WriteIdentificationMethod(const QString &folder, RankingMethod method);

// The method of a name as the setting and the tool spell it; nullopt for another name.
std::optional<RankingMethod> MethodFromName(QStringView name);
// Those names for a message: "distance or likelihood".
QString MethodNames();

}  // namespace quendra
