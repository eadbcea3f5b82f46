/*
 * Opens and saves the database for the commands and words the failures they share. Open() settles
 * the path, takes the lock for writing, loads the file and turns to the starter database when the
 * user has none. A writing command then changes the loaded database and calls Save() while the
 * OpenedDatabase, and with it the lock, still lives. DatabaseFileOf() makes the same choice of
 * file without reading it, so that a compiled index can be tried first; the two must stay in step.
 */
#include "cli/context.h"
#include "cli/filenames.h"

#include "core/database/canonicalpath.h"
#include "core/database/databaselock.h"
#include "core/database/filenames.h"
#include "core/database/programfiles.h"
#include "core/statistics/profile.h"

#include <QFileInfo>

namespace quendra::cli {

namespace {


// The lock belongs to the file to be saved, even when its content will come from the starter
// database. Returns with the lock held, or with none where it could not be made, and throws when
// someone else keeps it.
void TakeLock(OpenedDatabase &opened, int waitSeconds)
{
    opened.lock = std::make_unique<DatabaseLock>(opened.savePath);
    switch (opened.lock->acquire(std::chrono::seconds(waitSeconds))) {
    case DatabaseLock::Outcome::Locked:
        return;
    case DatabaseLock::Outcome::Failed:
        // No lock file can be made where the database cannot be saved either:
        // the save then says why in the system's words.
        opened.lock.reset();
        return;
    case DatabaseLock::Outcome::Busy:
        break;
    }
    // The holder decides the advice: another run of the tool ends by itself, so a longer wait can
    // help, while the program holds the database until it is closed.
    const bool tool = opened.lock->holder().application.startsWith(QLatin1String(ToolProgramName));
    throw CommandFailure{
        tool ? QStringLiteral("the database %1 is still being changed by %2 after %3 seconds; nothing was changed "
                              "(--wait sets how long to wait)")
                   .arg(opened.savePath, opened.lock->describeHolder())
                   .arg(waitSeconds)
             : QStringLiteral("the database %1 is open in %2, which saves it when it closes; nothing was changed")
                   .arg(opened.savePath, opened.lock->describeHolder())};
}

}  // namespace

// Gives one warning for each count above zero: a read that repaired nothing stays silent, and one
// with all three kinds gives three.
void WarnAboutRepairs(const Context &context, const QString &path, const DatabaseRepairs &repairs)
{
    if (repairs.invalidBytes > 0)
        context.message(QStringLiteral("warning: the database %1 held %2 bytes that are not UTF-8; "
                                       "they are read as U+FFFD")
                            .arg(path)
                            .arg(repairs.invalidBytes));
    if (repairs.unwritable > 0)
        context.message(QStringLiteral("warning: the database %1 held %2 characters that XML 1.0 cannot hold; "
                                       "they are read as U+FFFD")
                            .arg(path)
                            .arg(repairs.unwritable));
    if (repairs.droppedNodes > 0)
        context.message(QStringLiteral("warning: the database %1 held %2 elements or attributes that XML cannot "
                                       "hold; they are left out")
                            .arg(path)
                            .arg(repairs.droppedNodes));
}

std::optional<DatabaseFile> DatabaseFileOf(const Context &context)
{
    const bool given = !context.databaseOption.isEmpty();
    // A name that changes when shown holds bytes outside UTF-8. Open() fails for such a name, so
    // there is no file to tell of.
    if (ShownFileName(context.databaseOption) != context.databaseOption)
        return std::nullopt;
    DatabaseFile file;
    file.shownPath = given ? context.databaseOption : FileInFolder(context.setup.dataFolder(), DatabaseFileName);
    file.identity = IdentityOfDatabaseFile(file.shownPath);
    // A database named with --db is not replaced by the starter: when it is missing the answer is
    // nullopt. The default path alone goes on to the search below.
    if (file.identity.exists || given)
        return file.identity.exists ? std::optional<DatabaseFile>(file) : std::nullopt;
    // No database of the user's: the starter database is read, and its repairs are not told.
    const QString starter = FindProgramFile(context.setup.programFolder, StarterDatabaseFileName);
    if (starter.isEmpty())
        return std::nullopt;
    // The identity moves to the starter, but shownPath keeps naming the user's default database.
    file.identity = IdentityOfDatabaseFile(starter);
    file.repairsTold = false;
    return file.identity.exists ? std::optional<DatabaseFile>(file) : std::nullopt;
}

std::unique_ptr<OpenedDatabase> Open(const Context &context, Access access, int waitSeconds)
{
    auto opened = std::make_unique<OpenedDatabase>();
    const bool given = !context.databaseOption.isEmpty();
    // The database is read and saved through Qt, whose names are UTF-8.
    if (ShownFileName(context.databaseOption) != context.databaseOption)
        throw CommandFailure{QStringLiteral("the database name %1 is not UTF-8; rename the file or link to it with a "
                                        "UTF-8 name").arg(ShownFileName(context.databaseOption))};
    opened->savePath = given ? context.databaseOption : FileInFolder(context.setup.dataFolder(), DatabaseFileName);
    // Only reading a named file demands that it exists. A writing command may name a new one, and
    // a missing default database is made up for below.
    if (given && access == Access::Read && !QFileInfo::exists(opened->savePath))
        throw CommandFailure{QStringLiteral("there is no database %1").arg(opened->savePath)};
    // Held from before the load to after the save, so that no other writer's
    // change falls between them.
    if (access == Access::Write)
        TakeLock(*opened, waitSeconds);

    // A reading command never saves: no stamp to guard a save is taken.
    opened->readFrom = IdentityOfDatabaseFile(opened->savePath);
    // The identity above is taken before the file is read. Should the file be replaced in between,
    // what was read is tied to the older identity and not mistaken for a reading of the newer one.
    LoadReport report = access == Access::Write ? opened->database.LoadDatabase(opened->savePath)
                                                : opened->database.readFile(opened->savePath);
    // Here the starter stands in for the user's missing database. savePath is left alone, so a
    // later Save() creates the user's file and does not write over the starter.
    if (!given && report.outcome == LoadReport::Outcome::Missing) {
        QString starterPath;
        const QString starter = FindProgramFile(context.setup.programFolder, StarterDatabaseFileName);
        opened->readFrom = starter.isEmpty() ? DatabaseFileIdentity{} : IdentityOfDatabaseFile(starter);
        const QString problem =
            ReadStarterDatabase(opened->database, context.setup.programFolder, &starterPath);
        // The identity comes from one search for the starter and the content from another. Unless
        // both ended at the same file, the identity is emptied, so that no index is tied to a file
        // that was not the one read.
        if (starterPath.isEmpty() || CanonicalPath(starterPath) != opened->readFrom.path)
            opened->readFrom = DatabaseFileIdentity{};
        // An unreadable starter is worth just a warning, unlike a damaged database of the user's,
        // which ends the command below.
        if (!problem.isEmpty())
            context.message(
                QStringLiteral("warning: the starter database could not be read (%1); starting empty").arg(problem));
    }
    if (report.outcome == LoadReport::Outcome::Damaged)
        throw CommandFailure{report.describeDamage()};
    // The report is still that of savePath, even when the starter was read after it.
    WarnAboutRepairs(context, report.path, RepairsOf(report));
    opened->repairs = RepairsOf(report);
    return opened;
}

DatabaseRepairs RepairsOf(const LoadReport &report)
{
    return DatabaseRepairs{qint64(report.invalidBytes), qint64(report.unwritable), qint64(report.droppedNodes)};
}

// Needs a database opened with Access::Write: that is what takes the lock and loads through
// LoadDatabase(). A failed save throws, so the command does not go on as if it had been stored.
void Save(OpenedDatabase &opened)
{
    const SaveReport report = opened.database.SaveDatabase(opened.savePath);
    if (!report.saved)
        throw CommandFailure{QStringLiteral("could not save %1: %2").arg(opened.savePath, report.reason)};
}

int PositionOf(const LanguageDatabase &database, const QString &code)
{
    const int position = database.findLanguage(code);
    // Position 0 is a valid answer, the first language; a negative one means that no language has
    // the code.
    if (position < 0)
        throw CommandFailure{QStringLiteral("the database has no language with the code \"%1\"").arg(code)};
    return position;
}

// Returns the failure instead of throwing it: callers write "throw Inconsistent(...)", and
// Identify() also takes the message alone for its warnings. An error with a negative position is
// worded without a language.
CommandFailure Inconsistent(const LanguageDatabase &database, const ProfileError &error)
{
    const int position = error.languagePosition();
    const QString language = position >= 0
                                 ? QStringLiteral("the language \"%1\"").arg(database.code(position).value_or(QString()))
                                 : QStringLiteral("a language");
    return CommandFailure{
        QStringLiteral("the statistics of %1 cannot be used: %2").arg(language, error.describe(QStringLiteral("eng")))};
}

QString Distance(double distance) { return QString::number(distance, 'f', 6); }

}  // namespace quendra::cli
