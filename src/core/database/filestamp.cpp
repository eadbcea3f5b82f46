/*
 * Tells one state of a file from another by its metadata and content hash, and keeps copies of
 * damaged files. StampOfFile and StampOfBytes take existence, size and time from the file system
 * and the hash from ContentHash, so a stamp made from bytes in memory compares with one read from
 * disk. KeepBackup builds on this: it hashes the damaged file, looks for an earlier backup with
 * the same size and hash, and copies only when there is none. An empty hash means the content was
 * not read to its end.
 */
#include "core/database/filestamp.h"

#include <QHashFunctions>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace quendra {

namespace {

constexpr qint64 ChunkSize = 1 << 20;

FileStamp metadata(const QString &path)
{
    FileStamp stamp;
    const QFileInfo info(path);
    stamp.exists = info.exists();
    if (stamp.exists) {
        stamp.size = info.size();
        stamp.modified = info.lastModified().toUTC();
    }
    return stamp;
}

// Copies source to target through a temporary file, so that a failed copy
// leaves no half backup under a backup's name.
bool copyFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    // Unbuffered passes each chunk on at once, so a failed write shows at that chunk and not at a
    // later flush.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = out.errorString();
        return false;
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(ChunkSize);
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (!WriteWhole(out, chunk.constData(), chunk.size())) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // Only commit gives the temporary file the target's name; every return before it leaves no
    // file under that name.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool WriteWhole(QIODevice &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        // Zero counts as a failure too: going on after it could loop without end.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

FileStamp StampOfFile(const QString &path, QString *error)
{
    FileStamp stamp = metadata(path);
    if (!stamp.exists)
        return stamp;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return stamp;
    }
    ContentHash hash;
    // One piece read into again and again: a new one for each would be new
    // memory, cleared by the system first, every time.
    std::vector<char> chunk(static_cast<size_t>(ChunkSize));
    for (;;) {
        const qint64 read = file.read(chunk.data(), ChunkSize);
        if (read < 0) {
            if (error)
                *error = file.errorString();
            return stamp;
        }
        if (read == 0)
            break;
        hash.add(chunk.data(), read);
    }
    // Set only after the end of the file; a failed open or read returns earlier with the hash
    // empty.
    stamp.hash = hash.result();
    return stamp;
}

FileStamp StampOfBytes(const QString &path, const char *bytes, qint64 size)
{
    FileStamp stamp = metadata(path);
    ContentHash hash;
    hash.add(bytes, size);
    stamp.hash = hash.result();
    return stamp;
}

// Blocks are counted from the start of the data, not of each call, which makes the result
// independent of the pieces. With blocks of 262144 bytes, adding 100000 and then 200000 fills
// m_block with 162144 of the second piece, hashes it and keeps the remaining 37856. Between calls
// m_block holds less than one block.
void ContentHash::add(const char *data, qint64 size)
{
    if (!m_block.isEmpty()) {
        const qint64 taken = std::min(size, BlockSize - m_block.size());
        m_block.append(data, taken);
        data += taken;
        size -= taken;
        if (m_block.size() < BlockSize)
            return;
        m_value = qHashBits(m_block.constData(), size_t(BlockSize), m_value);
        m_block.clear();
    }
    for (; size >= BlockSize; data += BlockSize, size -= BlockSize)
        m_value = qHashBits(data, size_t(BlockSize), m_value);
    m_block.append(data, size);
}

QByteArray ContentHash::result() const
{
    // With no bytes left over this still gives sizeof(size_t) bytes, so an empty file has a hash,
    // unlike an unreadable one.
    const size_t value = qHashBits(m_block.constData(), size_t(m_block.size()), m_value);
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

BackupReport KeepBackup(const QString &path)
{
    BackupReport report;
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QLatin1String(".damaged-");
    const FileStamp original = StampOfFile(path, &report.error);
    if (original.hash.isEmpty()) {
        // StampOfFile reports no error for a missing file, so that case gets its text here.
        if (report.error.isEmpty())
            report.error = QStringLiteral("The file cannot be read");
        return report;
    }

    const QDir folder = info.dir();
    const QStringList earlier =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : earlier) {
        const QString candidate = folder.filePath(name);
        // The size is cheap to compare and spares reading backups that cannot match.
        if (QFileInfo(candidate).size() != original.size)
            continue;
        if (StampOfFile(candidate).hash == original.hash) {
            report.path = candidate;
            report.reused = true;
            return report;
        }
    }

    const QString stem =
        path + QLatin1String(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tries the stem itself, then stem-2, stem-3 and so on until a name is free.
    for (int attempt = 1;; ++attempt) {
        const QString candidate = attempt == 1 ? stem : stem + QLatin1Char('-') + QString::number(attempt);
        if (QFileInfo::exists(candidate))
            continue;
        if (!copyFile(path, candidate, &report.error))
            return report;
        report.path = candidate;
        return report;
    }
}

}  // namespace quendra
