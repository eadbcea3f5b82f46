#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

namespace quendra {

// What tells one state of a file from another: whether it is there, its size,
// its modification time and a hash of its bytes.
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The hash of a stamp: fast rather than secret (it tells this run's own file
// from another state of it, beside size and time), the same however the bytes
// arrive in pieces.
class ContentHash {
public:
    void add(const char *data, qint64 size);
    QByteArray result() const;

private:
    // The size of the database writer's pieces, which are then hashed where they are.
    static constexpr qint64 BlockSize = 1 << 18;
    size_t m_value = 0;
    QByteArray m_block;  // the bytes after the last whole block
};

// The stamp of the file at path as it is now; reads the whole file. On a read
// error the stamp has no hash and error says why.
FileStamp StampOfFile(const QString &path, QString *error = nullptr);
// The stamp of bytes just read from (or written to) path, its size and time
// taken from the file.
FileStamp StampOfBytes(const QString &path, const char *bytes, qint64 size);

// Writes all of data, going on after a short write so that a failure reports
// the system's words ("No space left on device") through file.errorString().
bool WriteWhole(QIODevice &file, const char *data, qint64 size);

// A damaged file kept as a backup beside it.
struct BackupReport {
    QString path;         // the backup; empty when none could be made
    bool reused = false;  // an earlier backup already held the same bytes
    QString error;        // the system's words when it could not be made
};

// Keeps a copy of the file at path as path.damaged-DATE-TIME (a free name,
// never replacing an earlier backup), unless a backup with the same size and
// hash is already there: that one is then named and nothing is copied.
BackupReport KeepBackup(const QString &path);

}  // namespace quendra
