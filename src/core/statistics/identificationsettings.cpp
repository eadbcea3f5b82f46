#include "core/statistics/identificationsettings.h"

#include "core/database/filenames.h"

#include <QDir>
#include <QSettings>

namespace quendra {

RankingMethod ReadIdentificationMethod(const QString &folder)
{
    const QSettings file(QDir(folder).filePath(QString::fromLatin1(SettingsFileName)), QSettings::IniFormat);
    return MethodFromName(file.value(QStringLiteral("Identification/Method")).toString().trimmed())
        .value_or(RankingMethod::Distance);
}

std::optional<RankingMethod> MethodFromName(QStringView name)
{
    if (name.compare(u"distance", Qt::CaseInsensitive) == 0)
        return RankingMethod::Distance;
    if (name.compare(u"likelihood", Qt::CaseInsensitive) == 0)
        return RankingMethod::Likelihood;
    return std::nullopt;
}

}  // namespace quendra
