#pragma once

#include "core/statistics/scorer.h"

#include <QLocale>
#include <QString>

namespace quendra {

class Identifier;
class LanguageDatabase;

// Which state of a database file a compiled index was made from: its name
// with every link resolved, and what changes when the file is written or
// replaced.
struct DatabaseFileIdentity {
    QString path;  // canonical
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    friend bool operator==(const DatabaseFileIdentity &, const DatabaseFileIdentity &) = default;
};
DatabaseFileIdentity IdentityOfDatabaseFile(const QString &path);

// The compiled index of the database at canonicalPath in cacheFolder.
QString IndexFilePath(const QString &cacheFolder, const QString &canonicalPath);

// What the read of the database file repaired (LoadReport's counts of what
// it read as U+FFFD or left out): kept with its compiled index, so that a
// run answering from the index alone tells it as a run that reads the file.
struct DatabaseRepairs {
    qint64 invalidBytes = 0;
    qint64 unwritable = 0;
    qint64 droppedNodes = 0;
};

enum class IndexFileUse {
    Read,     // the index came from the file
    Written,  // filled from the database, then kept
    NotKept,  // filled from the database; no file could be kept
};

// Refreshes identifier for database, read from the file whose identity was
// before just before the read and not changed in memory since. A compiled
// index of that very state in cacheFolder spares reading the profiles;
// without one (missing, damaged, of another state or version) the index is
// filled from the database and kept there for the next run, written beside
// and renamed into place, so that a reader sees a whole file or none. A
// folder that cannot be written only means that nothing is kept.
// repairs are those of that read, kept with the index.
IndexFileUse RefreshThroughIndexFile(Identifier &identifier, const LanguageDatabase &database,
                                     const DatabaseFileIdentity &before, const QLocale &locale, RankingMethod method,
                                     const QString &cacheFolder, const DatabaseRepairs &repairs = {});

// Refreshes identifier from the compiled index of the database file's
// state identity (taken just before) in cacheFolder alone: the file itself
// is never read, and the identifier answers without a database
// (Identifier::answersAlone()). True when such an index is there, whole and
// of a database whose every profile it holds; repairs are then those the
// read it was made from told. False, nothing refreshed, otherwise: the
// caller reads the database and refreshes through RefreshThroughIndexFile.
bool RefreshFromIndexFileAlone(Identifier &identifier, const DatabaseFileIdentity &identity, const QLocale &locale,
                               RankingMethod method, const QString &cacheFolder, DatabaseRepairs *repairs);

}  // namespace quendra
