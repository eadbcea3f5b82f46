#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

namespace quendra {

// The tool's file name: its runs hold a database's lock for one command, the
// program for a whole session.
inline constexpr char ToolProgramName[] = "quendra-cli";

// One writer at a time: a lock file beside the database (quendra.xml.lock),
// beside the file its links lead to, held from before the load to after the save. A lock left by a process that
// is gone is taken over; one held by a live process never is, however old.
class DatabaseLock {
public:
    explicit DatabaseLock(const QString &databasePath);

    enum class Outcome {
        Locked,
        Busy,    // another process holds it: see holder()
        Failed,  // no lock file can be made there (a folder that cannot be written)
    };
    // Takes the lock. While a run of the tool holds it, waits up to wait for it
    // to end; another holder (the program) is reported at once.
    Outcome acquire(std::chrono::milliseconds wait);
    bool isLocked() const { return m_lock.isLocked(); }

    struct Holder {
        qint64 processId = 0;
        QString application;  // the holder's program file name
        QString host;
    };
    // The holder named in the lock file, after acquire found it busy.
    const Holder &holder() const { return m_holder; }
    QString path() const { return m_path; }
    // "quendra (process 1234)", for messages.
    QString describeHolder() const;

private:
    bool readHolder();

    QString m_path;
    QLockFile m_lock;
    Holder m_holder;
};

}  // namespace quendra
