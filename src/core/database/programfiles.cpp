#include "core/database/programfiles.h"

#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

// Set by the build: where `cmake --install` puts the programs and their data,
// and the data folder relative to the programs' folder.
#ifndef QUENDRA_INSTALL_BINDIR
#define QUENDRA_INSTALL_BINDIR ""
#endif
#ifndef QUENDRA_INSTALL_DATADIR
#define QUENDRA_INSTALL_DATADIR ""
#endif
#ifndef QUENDRA_RELATIVE_DATADIR
#define QUENDRA_RELATIVE_DATADIR ""
#endif

namespace quendra {

namespace {

bool SameFolder(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    const QString canonicalFirst = QFileInfo(first).canonicalFilePath();
    return !canonicalFirst.isEmpty() && canonicalFirst == QFileInfo(second).canonicalFilePath();
}

// The installed data folder of a program in programFolder, when it is an
// installed one: found by the relative path, so that an installed tree may move,
// or by the absolute one for a program in the install's binary folder.
QString InstalledDataFolder(const QString &programFolder)
{
    const QString relative = QStringLiteral(QUENDRA_RELATIVE_DATADIR);
    if (!relative.isEmpty() && !programFolder.isEmpty()) {
        const QString folder = QDir::cleanPath(FileInFolder(programFolder, relative));
        if (QFileInfo(folder).isDir())
            return folder;
    }
    if (SameFolder(programFolder, QStringLiteral(QUENDRA_INSTALL_BINDIR)))
        return QStringLiteral(QUENDRA_INSTALL_DATADIR);
    return {};
}

bool IsInstalled(const QString &programFolder)
{
    return !InstalledDataFolder(programFolder).isEmpty();
}

}  // namespace

QString FileInFolder(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

void SetProgramNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quendra"));
    QCoreApplication::setApplicationName(QStringLiteral("Quendra"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion));
}

bool IsWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(FileInFolder(folder, QStringLiteral(".quendra-probe-XXXXXX")));
    return probe.open();  // removed again when probe goes
}

QString ChooseDataFolder(const QString &programFolder)
{
    if (!IsInstalled(programFolder) && IsWritableFolder(programFolder))
        return programFolder;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(userFolder);  // a failure shows when the database is saved
    return userFolder;
}

QString FindProgramFile(const QString &programFolder, const QString &fileName)
{
    for (const QString &folder : {programFolder, InstalledDataFolder(programFolder)}) {
        if (folder.isEmpty())
            continue;
        const QString path = FileInFolder(folder, fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ReadStarterDatabase(LanguageDatabase &database, const QString &programFolder, QString *starterPath)
{
    const QString path = FindProgramFile(programFolder, StarterDatabaseFileName);
    if (path.isEmpty())
        return {};
    const LoadReport report = database.readFile(path);
    if (report.outcome != LoadReport::Outcome::Loaded) {
        return report.reason.isEmpty() ? QStringLiteral("The file could not be read.") : report.reason;
    }
    *starterPath = path;
    return {};
}

DatabaseOpening OpenDatabase(LanguageDatabase &database, const QString &dataFolder, const QString &programFolder)
{
    DatabaseOpening opening;
    opening.databasePath = FileInFolder(dataFolder, DatabaseFileName);
    opening.report = database.LoadDatabase(opening.databasePath);
    if (opening.report.outcome != LoadReport::Outcome::Missing)
        return opening;

    // Saves still go to quendra.xml, which is expected to stay missing until then.
    opening.starterProblem = ReadStarterDatabase(database, programFolder, &opening.starterPath);
    if (!opening.starterPath.isEmpty()) {
        opening.report.outcome = LoadReport::Outcome::Loaded;
        opening.report.path = opening.starterPath;
    }
    return opening;
}

}  // namespace quendra
