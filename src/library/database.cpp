/*
 * Reads a language database from a file, trains it in memory and saves it back for users of the
 * library. The state sits behind a shared pointer that identifiers also hold, and its shared mutex
 * keeps training and saving apart from readers. A file is first read without a lock; the first
 * training takes the file lock and reads again, and a successful save releases it. The starter
 * database is searched for in several folders, can be trained in memory and refuses to be saved.
 */
#include "library/database_p.h"

#include "core/database/filenames.h"
#include "core/database/frequencies.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/profile.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <chrono>
#include <mutex>

#ifndef QUENDRA_LIBRARY_RELATIVE_DATADIR
#define QUENDRA_LIBRARY_RELATIVE_DATADIR ""
#endif
#ifndef QUENDRA_INSTALL_DATADIR
#define QUENDRA_INSTALL_DATADIR ""
#endif

namespace quendra::lib {

namespace {

// How long a training waits for another writer, as the tool does by default.
constexpr std::chrono::seconds LockWait(30);

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The folder this library was loaded from: the starter database lies beside
// it in the build tree and a portable copy, else in the data folder of the
// tree it was installed in, wherever that tree was moved.
QString LibraryFolder()
{
    Dl_info info{};
    // dladdr finds the loaded file that contains this very function, which is the library and not
    // the program using it. canonicalPath resolves symbolic links, so the real folder is searched.
    // An empty result makes StarterPath leave this folder out.
    if (dladdr(reinterpret_cast<const void *>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

// Turns the two outcomes that leave nothing usable, a missing and a damaged file, into exceptions.
// Any other outcome passes silently.
void ThrowIfUnread(const LoadReport &report)
{
    if (report.outcome == LoadReport::Outcome::Missing)
        throw Error(Utf8(QStringLiteral("there is no database %1").arg(report.path)));
    if (report.outcome == LoadReport::Outcome::Damaged)
        throw Error(Utf8(report.describeDamage()));
}

// The caller must hold the data exclusively, since the lock is stored in it. The lock is created
// locally and moved into the data only once it is acquired. If another writer still has it after
// 30 seconds, the call throws and the data is left as it was.
void TakeLock(Database::Data &data)
{
    auto lock = std::make_unique<DatabaseLock>(data.path);
    switch (lock->acquire(LockWait)) {
    case DatabaseLock::Outcome::Locked:
        data.lock = std::move(lock);
        return;
    case DatabaseLock::Outcome::Failed:
        // Where no lock file can be made the save cannot be made either, and says why.
        return;
    case DatabaseLock::Outcome::Busy:
        break;
    }
    // The lock object is still alive here although it was not acquired, because it is what
    // describes the holder.
    throw Error(Utf8(QStringLiteral("the database %1 is being changed by %2; nothing was changed")
                         .arg(data.path, lock->describeHolder())));
}

}  // namespace

Error::Error(const std::string &message)
    : std::runtime_error(message)
{
}

Error::~Error() = default;

// The error may not know its language, which a negative position shows; the message then speaks of
// "a language" instead of quoting a code.
Error UnusableProfile(const LanguageDatabase &database, const ProfileError &error)
{
    const int position = error.languagePosition();
    const QString language = position >= 0
                                 ? QStringLiteral("the language \"%1\"").arg(database.code(position).value_or(QString()))
                                 : QStringLiteral("a language");
    return Error(Utf8(QStringLiteral("the statistics of %1 cannot be used: %2")
                          .arg(language, error.describe(QStringLiteral("eng")))));
}

Database::Database(std::shared_ptr<Data> data)
    : m_data(std::move(data))
{
}

Database::Database(const std::string &path)
    : m_data(std::make_shared<Data>())
{
    m_data->path = QString::fromStdString(path);
    // Read without the stamp of a save: the first training reads it again under the lock.
    ThrowIfUnread(m_data->database.readFile(m_data->path));
}

// Moving leaves the source without data, and the other methods dereference that pointer unchecked.
// A moved-from database may only be assigned to or destroyed.
Database::Database(Database &&) noexcept = default;
Database &Database::operator=(Database &&) noexcept = default;
Database::~Database() = default;

// Tries the library's own folder, then the data folder relative to it, then the installed one, and
// returns the first that contains the starter file. If none does, the exception lists the folders
// searched.
std::string Database::StarterPath()
{
    const QString library = LibraryFolder();
    QStringList folders;
    if (!library.isEmpty()) {
        folders << library;
        if (const QString relative = QStringLiteral(QUENDRA_LIBRARY_RELATIVE_DATADIR); !relative.isEmpty())
            folders << QDir(library).filePath(relative);
    }
    if (const QString installed = QStringLiteral(QUENDRA_INSTALL_DATADIR); !installed.isEmpty())
        folders << installed;
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(StarterDatabaseFileName));
        if (QFileInfo(path).isFile())
            return Utf8(QDir::cleanPath(path));
    }
    throw Error(Utf8(QStringLiteral("the starter database %1 was not found beside the library, in %2")
                         .arg(QString::fromLatin1(StarterDatabaseFileName), folders.join(QStringLiteral(", ")))));
}

Database Database::Starter()
{
    auto data = std::make_shared<Data>();
    data->path = QString::fromStdString(StarterPath());
    // This flag makes train() skip the file lock and the second reading, and makes save() refuse.
    data->starter = true;
    ThrowIfUnread(data->database.readFile(data->path));
    return Database(std::move(data));
}

std::string Database::path() const { return Utf8(m_data->path); }

bool Database::isStarter() const { return m_data->starter; }

std::vector<Language> Database::languages() const
{
    // A shared hold lets identifiers go on reading, while a training waits. The result is made of
    // copies, so it stays valid after later changes.
    std::shared_lock hold(m_data->access);
    std::vector<Language> languages;
    const LanguageDatabase &database = m_data->database;
    for (int position = 0; position < database.languageCount(); ++position)
        languages.push_back({Utf8(database.code(position).value_or(QString())), Utf8(database.nativeName(position))});
    return languages;
}

void Database::train(std::string_view code, std::string_view text)
{
    train(code, text, TextForm::Cleaned);
}

// The counts are merged into the language's stored profile in memory only; nothing reaches the
// file before save(). Identifiers sharing this data notice the change at their next call.
void Database::train(std::string_view code, std::string_view text, TextForm form)
{
    Data &data = *m_data;
    std::unique_lock hold(data.access);
    if (!data.starter && !data.lock) {
        TakeLock(data);
        // Read again under the lock: what another writer saved meanwhile is kept.
        const LoadReport report = data.database.LoadDatabase(data.path);
        if (report.outcome != LoadReport::Outcome::Loaded) {
            // The lock has to go before the exception is thrown. If it stayed, the next training
            // would take it as a sign that the file had been read again and would skip the
            // reading.
            data.lock.reset();
            ThrowIfUnread(report);
        }
    }
    // Looked up after the second reading, because another writer may have changed which position a
    // code has.
    const int position = data.database.findLanguage(FromUtf8(code));
    if (position < 0)
        throw Error(Utf8(QStringLiteral("the database has no language with the code \"%1\"").arg(FromUtf8(code))));
    NGramCounter counter;
    NGramCounts counts;
    try {
        // Counting and building the profile come before the merge, so a ProfileError from either
        // leaves the stored profile unchanged.
        CountTextNGrams(FromUtf8(text), counter, counts,
                        form == TextForm::AsGiven ? quendra::TextForm::AsGiven : quendra::TextForm::Cleaned);
        const FrequencyProfile profile = ProfileOfCounts(counts);
        WithLanguagePosition(position, [&] { data.database.mergeIntoStoredProfile(position, profile); });
    } catch (const ProfileError &error) {
        throw UnusableProfile(data.database, error);
    }
}

void Database::save()
{
    Data &data = *m_data;
    std::unique_lock hold(data.access);
    if (data.starter)
        throw Error(Utf8(QStringLiteral("the starter database %1 is only read; what was learnt stays in memory")
                             .arg(data.path)));
    // A held lock means that a training has begun, so the save then goes ahead even if the
    // database reports no change, and the lock gets released.
    if (!data.lock && !data.database.isModified())
        return;  // nothing learnt since it was read
    const SaveReport report = data.database.SaveDatabase(data.path);
    // Kept after a failure: what was learnt is still to be saved.
    if (!report.saved)
        throw Error(Utf8(QStringLiteral("could not save %1: %2").arg(data.path, report.reason)));
    // Reached only after a successful save. The next training takes the lock anew and reads the
    // file again, so changes by others in between are picked up.
    data.lock.reset();
}

}  // namespace quendra::lib
