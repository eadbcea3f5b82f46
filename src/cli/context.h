#pragma once

#include "cli/options.h"
#include "cli/output.h"
#include "cli/safetext.h"
#include "cli/toolsetup.h"

#include "core/database/databaselock.h"
#include "core/database/languagedatabase.h"
#include "core/statistics/indexfile.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace quendra {
class ProfileError;
}

namespace quendra::cli {

// What every command works with: the setup, the streams and the --db option.
struct Context {
    const ToolSetup &setup;
    QIODevice &input;
    Output &output;
    QIODevice &error;
    QString databaseOption;  // --db, empty for the default database

    // The text names files, codes and engines as they were given or stored.
    void message(const QString &text) const { error.write(("quendra-cli: " + SafeText(text) + '\n').toUtf8()); }
};

// One command of the tool: its name, what it runs, its command line and its
// help: its lines in the tool's help, and its own help, which starts with its
// usage line and lists its options (from options.cpp) before the closing.
struct Command {
    const char *name;
    void (*run)(const Options &, Context &);
    const CommandOptions &options;
    const char *summary;
    const char *help;
    const char *closing = nullptr;
};

enum class Access { Read, Write };

// How long a writing command waits for another run of the tool (--wait).
inline constexpr int DefaultWaitSeconds = 30;

struct OpenedDatabase {
    std::unique_ptr<DatabaseLock> lock;  // held until the command ends, for writing
    LanguageDatabase database;
    QString savePath;
    // The file the database was read from, as it was just before the read
    // (not there when none was read).
    DatabaseFileIdentity readFrom;
    DatabaseRepairs repairs;  // what its read repaired, as told
};

// The file Open() reads for reading, stat'ed now: nullopt where Open() would
// fail or read none.
struct DatabaseFile {
    QString shownPath;  // as the warnings name it
    DatabaseFileIdentity identity;
    bool repairsTold = true;  // false for the starter database, whose repairs Open() does not tell
};
std::optional<DatabaseFile> DatabaseFileOf(const Context &context);
// The warnings Open() gives for a file whose read repaired something.
void WarnAboutRepairs(const Context &context, const QString &path, const DatabaseRepairs &repairs);
DatabaseRepairs RepairsOf(const LoadReport &report);

// A damaged database is never used, nor copied: reading it would give an empty
// one, and writing would lose what the file still holds. For writing, the
// database's lock is taken first, waiting up to waitSeconds while another run
// of the tool holds it; a database open in the program fails at once.
std::unique_ptr<OpenedDatabase> Open(const Context &context, Access access, int waitSeconds = DefaultWaitSeconds);
void Save(OpenedDatabase &opened);

// The position of the first language with the code; throws CommandFailure when there is none.
int PositionOf(const LanguageDatabase &database, const QString &code);
CommandFailure Inconsistent(const LanguageDatabase &database, const ProfileError &error);

// Distances in machine output: six decimals and a point, whatever the locale.
QString Distance(double distance);

}  // namespace quendra::cli
