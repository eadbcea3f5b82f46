#pragma once

#include "core/database/filenames.h"
#include "core/database/languagedatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quendra {

// The starter database of the source tree, read once for every benchmark of
// a run; a run without it measures nothing, so it stops.
inline const LanguageDatabase &StarterDatabase()
{
    static const LanguageDatabase *database = [] {
        auto *loaded = new LanguageDatabase;
        const QString path = QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath())
                                 .filePath(QStringLiteral("../data/") + StarterDatabaseFileName);
        if (loaded->readFile(path).outcome != LoadReport::Outcome::Loaded || loaded->languageCount() < 30) {
            fprintf(stderr, "the starter database %s could not be loaded\n", qPrintable(path));
            std::abort();
        }
        return loaded;
    }();
    return *database;
}

}  // namespace quendra
