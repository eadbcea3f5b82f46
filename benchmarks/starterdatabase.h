#pragma once

#include "core/database/filenames.h"
#include "core/database/languagedatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quendra {

// The starter database of the source tree, or the file that
// QUENDRA_STARTER_DATABASE names, so that one build measures two versions of it.
inline QString StarterDatabasePath()
{
    const QString named = qEnvironmentVariable("QUENDRA_STARTER_DATABASE");
    if (!named.isEmpty())
        return named;
    return QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath())
        .filePath(QStringLiteral("../data/") + StarterDatabaseFileName);
}

// The starter database, read once for every benchmark of a run; a run without
// it measures nothing, so it stops.
inline const LanguageDatabase &StarterDatabase()
{
    static const LanguageDatabase *database = [] {
        auto *loaded = new LanguageDatabase;
        const QString path = StarterDatabasePath();
        if (loaded->readFile(path).outcome != LoadReport::Outcome::Loaded || loaded->languageCount() < 30) {
            fprintf(stderr, "the starter database %s could not be loaded\n", qPrintable(path));
            std::abort();
        }
        return loaded;
    }();
    return *database;
}

}  // namespace quendra
