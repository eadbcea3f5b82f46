#pragma once

#include "core/statistics/ranking.h"

#include <QStringList>

// The codes of a ranking, closest first: the language, then the alternatives.
inline QStringList CodesOf(const quendra::LanguageRanking &ranking)
{
    QStringList codes;
    if (ranking.hasLanguage)
        codes.append(ranking.language);
    return codes + ranking.alternativeLanguages;
}
