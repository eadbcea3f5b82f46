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
    for (const Scorer &scorer : Scorers()) {
        const QLatin1StringView word(scorer.settingWord.data(), qsizetype(scorer.settingWord.size()));
        if (name.compare(word, Qt::CaseInsensitive) == 0)
            return scorer.method;
    }
    return std::nullopt;
}

QString MethodNames()
{
    QString names;
    const std::span<const Scorer> scorers = Scorers();
    for (size_t i = 0; i < scorers.size(); ++i) {
        if (i > 0)
            names += i + 1 == scorers.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        names += QLatin1StringView(scorers[i].settingWord.data(), qsizetype(scorers[i].settingWord.size()));
    }
    return names;
}

}  // namespace quendra
