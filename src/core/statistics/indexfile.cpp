#include "core/statistics/indexfile.h"

#include "core/database/canonicalpath.h"
#include "core/statistics/checksum_p.h"
#include "core/statistics/identifier.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quendra {

DatabaseFileIdentity IdentityOfDatabaseFile(const QString &path)
{
    DatabaseFileIdentity identity;
    identity.path = CanonicalPath(path);
#if defined(Q_OS_UNIX)
    struct stat status {};
    if (::stat(QFile::encodeName(identity.path).constData(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.size = qint64(status.st_size);
    identity.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + qint64(status.st_mtim.tv_nsec);
    identity.inode = quint64(status.st_ino);
    identity.device = quint64(status.st_dev);
#else
    const QFileInfo info(identity.path);
    if (!info.exists())
        return identity;
    identity.exists = true;
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return identity;
}

QString IndexFilePath(const QString &cacheFolder, const QString &canonicalPath)
{
    const QByteArray name = QCryptographicHash::hash(canonicalPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(cacheFolder).filePath(QStringLiteral("index-%1.bin").arg(QString::fromLatin1(name)));
}

namespace {

// Raised with every change of the file's layout or of what the index holds.
constexpr quint32 FormatVersion = 4;
constexpr char Magic[8] = {'Q', 'N', 'D', 'R', 'I', 'N', 'D', 'X'};
constexpr quint32 ByteOrderMark = 0x01020304;

struct Header {
    char magic[8];
    quint32 version;
    quint32 byteOrder;
    quint64 bodySize;
    quint64 checksum;  // of the header, this field 0, and the path; the body's parts have their own
    qint64 databaseSize;
    qint64 databaseModifiedNs;
    quint64 databaseInode;
    quint64 databaseDevice;
    quint64 pathUnits;  // the database's canonical path in UTF-16, after the header
    qint64 invalidBytes;
    qint64 unwritable;
    qint64 droppedNodes;
};
static_assert(sizeof(Header) == 96);

size_t PaddedPathBytes(quint64 units)
{
    return size_t((units * 2 + 7) / 8 * 8);
}

quint64 HeaderChecksum(Header header, const char *path, size_t pathBytes)
{
    header.checksum = 0;
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    bytes.append(path, qsizetype(pathBytes));
    return ChecksumOf(bytes.constData(), size_t(bytes.size()));
}

bool Matches(const Header &header, const DatabaseFileIdentity &identity)
{
    return std::memcmp(header.magic, Magic, sizeof Magic) == 0 && header.version == FormatVersion
           && header.byteOrder == ByteOrderMark && header.databaseSize == identity.size
           && header.databaseModifiedNs == identity.modifiedNs && header.databaseInode == identity.inode
           && header.databaseDevice == identity.device;
}

// The file's bytes as the system's cache of the file holds them, mapped
// (read straight from there while the mapping lasts), or read where the
// system cannot map files.
struct MappedFile {
    std::shared_ptr<const void> backing;
    std::span<const char> bytes;
};

std::optional<MappedFile> MapFile(const QString &path)
{
#if defined(Q_OS_UNIX)
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    void *mapped = MAP_FAILED;
    size_t size = 0;
    if (::fstat(descriptor, &status) == 0 && status.st_size >= qint64(sizeof(Header))) {
        size = size_t(status.st_size);
        mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    }
    ::close(descriptor);
    if (mapped == MAP_FAILED)
        return std::nullopt;
    MappedFile file;
    file.backing = std::shared_ptr<const void>(mapped, [size](const void *at) { ::munmap(const_cast<void *>(at), size); });
    file.bytes = std::span<const char>(static_cast<const char *>(mapped), size);
    return file;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto bytes = std::make_shared<std::vector<quint64>>(size_t(file.size() + 7) / 8);
    if (file.read(reinterpret_cast<char *>(bytes->data()), file.size()) != file.size())
        return std::nullopt;
    MappedFile mapped;
    mapped.bytes = std::span<const char>(reinterpret_cast<const char *>(bytes->data()), size_t(file.size()));
    mapped.backing = std::move(bytes);
    return mapped;
#endif
}

// Whether the file at path holds an index of identity's state, and if so
// gives it to identifier (for database, or alone without one) and tells
// what the read it was made from repaired; any flaw in the file means no.
bool ReadIndexFile(const QString &path, Identifier &identifier, const LanguageDatabase *database,
                   const DatabaseFileIdentity &identity, const QLocale &locale, RankingMethod method,
                   DatabaseRepairs *repairs)
{
    const std::optional<MappedFile> file = MapFile(path);
    if (!file)
        return false;
    const std::span<const char> bytes = file->bytes;
    Header header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (!Matches(header, identity))
        return false;
    const size_t left = bytes.size() - sizeof header;
    if (header.pathUnits > left / 2)
        return false;
    const size_t pathBytes = PaddedPathBytes(header.pathUnits);
    if (pathBytes > left || header.bodySize != left - pathBytes)
        return false;
    const char *pathAt = bytes.data() + sizeof header;
    if (HeaderChecksum(header, pathAt, pathBytes) != header.checksum)
        return false;
    const QString storedPath(reinterpret_cast<const QChar *>(pathAt), qsizetype(header.pathUnits));
    if (storedPath != identity.path)
        return false;
    if (header.invalidBytes < 0 || header.unwritable < 0 || header.droppedNodes < 0)
        return false;
    if (!identifier.refreshFromCompiled(bytes.subspan(sizeof header + pathBytes), database, locale, method,
                                        Identifier::CompiledCheck::Checksums, file->backing))
        return false;
    if (repairs)
        *repairs = DatabaseRepairs{header.invalidBytes, header.unwritable, header.droppedNodes};
    return true;
}

// For the test of a writer killed midway: QUENDRA_INDEX_WRITE_HOLD=N makes
// the writer say so on the error output after N pieces and wait until its
// input ends.
int PiecesBeforeHold()
{
    bool ok = false;
    const int pieces = qEnvironmentVariableIntValue("QUENDRA_INDEX_WRITE_HOLD", &ok);
    return ok ? pieces : -1;
}

void HoldIfAsked(int written, int hold)
{
    if (written != hold)
        return;
    std::fputs("index write held\n", stderr);
    std::fflush(stderr);
    while (std::fgetc(stdin) != EOF) {
    }
}

bool WriteIndexFile(const QString &path, const QByteArray &body, const DatabaseFileIdentity &identity,
                    const DatabaseRepairs &repairs)
{
    Header header{};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.version = FormatVersion;
    header.byteOrder = ByteOrderMark;
    header.bodySize = quint64(body.size());
    header.databaseSize = identity.size;
    header.databaseModifiedNs = identity.modifiedNs;
    header.databaseInode = identity.inode;
    header.databaseDevice = identity.device;
    header.pathUnits = quint64(identity.path.size());
    header.invalidBytes = repairs.invalidBytes;
    header.unwritable = repairs.unwritable;
    header.droppedNodes = repairs.droppedNodes;
    QByteArray pathBytes(reinterpret_cast<const char *>(identity.path.utf16()), identity.path.size() * 2);
    pathBytes.append(QByteArray(qsizetype(PaddedPathBytes(header.pathUnits)) - identity.path.size() * 2, '\0'));
    header.checksum = HeaderChecksum(header, pathBytes.constData(), size_t(pathBytes.size()));
    QByteArray head(reinterpret_cast<const char *>(&header), sizeof header);
    head.append(pathBytes);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int hold = PiecesBeforeHold();
    int written = 0;
    if (file.write(head) != head.size() || !file.flush())
        return false;
    HoldIfAsked(++written, hold);
    constexpr qsizetype Piece = 1 << 20;
    for (qsizetype at = 0; at < body.size(); at += Piece) {
        const qsizetype length = std::min(Piece, body.size() - at);
        if (file.write(body.constData() + at, length) != length || !file.flush())
            return false;
        HoldIfAsked(++written, hold);
    }
    return file.commit();
}

// The database an index file was made for, from its header: empty for a
// file of another kind or version.
QString DatabaseOfIndexFile(const QString &path)
{
    QFile file(path);
    Header header;
    if (!file.open(QIODevice::ReadOnly) || file.read(reinterpret_cast<char *>(&header), sizeof header) != sizeof header
        || std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.version != FormatVersion
        || header.byteOrder != ByteOrderMark || header.pathUnits > 65536)
        return {};
    const QByteArray units = file.read(qint64(header.pathUnits) * 2);
    if (units.size() != qint64(header.pathUnits) * 2)
        return {};
    return QString(reinterpret_cast<const QChar *>(units.constData()), qsizetype(header.pathUnits));
}

// Each database read leaves its index behind: when one is written, those of
// databases that are gone, of another version, and what writers killed
// midway left (an hour old) are removed, so the folder does not grow without end.
void RemoveLeftovers(const QString &folder, const QString &kept)
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("index-*")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        const QString path = file.filePath();
        if (file.fileName() == QFileInfo(kept).fileName())
            continue;
        if (!file.fileName().endsWith(QLatin1StringView(".bin"))) {
            if (file.lastModified() < hourAgo)
                QFile::remove(path);
            continue;
        }
        const QString database = DatabaseOfIndexFile(path);
        if (database.isEmpty() || !QFileInfo::exists(database))
            QFile::remove(path);
    }
}

}  // namespace

IndexFileUse RefreshThroughIndexFile(Identifier &identifier, const LanguageDatabase &database,
                                     const DatabaseFileIdentity &before, const QLocale &locale, RankingMethod method,
                                     const QString &cacheFolder, const DatabaseRepairs &repairs)
{
    // A file changed since its read (or one that was not there) has no
    // state that an index could be known to match.
    const bool known = before.exists && !cacheFolder.isEmpty() && IdentityOfDatabaseFile(before.path) == before;
    const QString path = known ? IndexFilePath(cacheFolder, before.path) : QString();
    if (known && ReadIndexFile(path, identifier, &database, before, locale, method, nullptr))
        return IndexFileUse::Read;
    identifier.refresh(database, locale, method);
    // The block costs as much as the fill again (every scorer's data): made
    // only for a folder that can take it.
    const QString folder = QFileInfo(path).path();
    if (!known || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return IndexFileUse::NotKept;
    const QByteArray body = identifier.compiledIndex();
    if (body.isEmpty() || IdentityOfDatabaseFile(before.path) != before)
        return IndexFileUse::NotKept;
    if (!WriteIndexFile(path, body, before, repairs))
        return IndexFileUse::NotKept;
    RemoveLeftovers(folder, path);
    return IndexFileUse::Written;
}

bool RefreshFromIndexFileAlone(Identifier &identifier, const DatabaseFileIdentity &identity, const QLocale &locale,
                               RankingMethod method, const QString &cacheFolder, DatabaseRepairs *repairs)
{
    if (!identity.exists || cacheFolder.isEmpty())
        return false;
    return ReadIndexFile(IndexFilePath(cacheFolder, identity.path), identifier, nullptr, identity, locale, method,
                         repairs);
}

}  // namespace quendra
