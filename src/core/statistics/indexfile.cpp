#include "core/statistics/indexfile.h"

#include "core/database/canonicalpath.h"
#include "core/statistics/identifier.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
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
constexpr quint32 FormatVersion = 2;
constexpr char Magic[8] = {'Q', 'N', 'D', 'R', 'I', 'N', 'D', 'X'};
constexpr quint32 ByteOrderMark = 0x01020304;

struct Header {
    char magic[8];
    quint32 version;
    quint32 byteOrder;
    quint64 bodySize;
    quint64 checksum;
    qint64 databaseSize;
    qint64 databaseModifiedNs;
    quint64 databaseInode;
    quint64 databaseDevice;
    quint64 pathUnits;  // the database's canonical path in UTF-16, after the header
};
static_assert(sizeof(Header) == 72);

// A check of the body against damage, not against a forger: four lanes of
// multiply and shift over 8-byte words, several bytes per cycle.
quint64 ChecksumOf(const char *data, size_t size)
{
    constexpr quint64 Factor = 0x9E3779B97F4A7C15ull;
    quint64 lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            quint64 word;
            std::memcpy(&word, data + at + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * Factor;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    quint64 hash = quint64(size) * Factor;
    for (; at < size; ++at)
        hash = (hash ^ quint8(data[at])) * 0x100000001B3ull;
    for (const quint64 lane : lanes) {
        hash = (hash ^ lane) * Factor;
        hash ^= hash >> 31;
    }
    return hash;
}

size_t PaddedPathBytes(quint64 units)
{
    return size_t((units * 2 + 7) / 8 * 8);
}

bool Matches(const Header &header, const DatabaseFileIdentity &identity)
{
    return std::memcmp(header.magic, Magic, sizeof Magic) == 0 && header.version == FormatVersion
           && header.byteOrder == ByteOrderMark && header.databaseSize == identity.size
           && header.databaseModifiedNs == identity.modifiedNs && header.databaseInode == identity.inode
           && header.databaseDevice == identity.device;
}

// Whether the file at path holds an index of identity's state, and if so
// gives it to identifier; any flaw in the file means no.
bool ReadIndexFile(const QString &path, Identifier &identifier, const LanguageDatabase &database,
                   const DatabaseFileIdentity &identity, const QLocale &locale, RankingMethod method)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < qint64(sizeof(Header)))
        return false;
    // Mapped, the pages come straight from the system's cache of the file.
    const uchar *mapped = file.map(0, size);
    if (!mapped)
        return false;
    const auto *bytes = reinterpret_cast<const char *>(mapped);
    Header header;
    std::memcpy(&header, bytes, sizeof header);
    if (!Matches(header, identity))
        return false;
    const size_t left = size_t(size) - sizeof header;
    if (header.pathUnits > left / 2)
        return false;
    const size_t pathBytes = PaddedPathBytes(header.pathUnits);
    if (pathBytes > left || header.bodySize != left - pathBytes)
        return false;
    const QString storedPath(reinterpret_cast<const QChar *>(bytes + sizeof header), qsizetype(header.pathUnits));
    if (storedPath != identity.path)
        return false;
    const char *body = bytes + sizeof header + pathBytes;
    if (ChecksumOf(body, size_t(header.bodySize)) != header.checksum)
        return false;
    return identifier.refreshFromCompiled(std::span<const char>(body, size_t(header.bodySize)), database, locale,
                                          method);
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

bool WriteIndexFile(const QString &path, const QByteArray &body, const DatabaseFileIdentity &identity)
{
    Header header{};
    std::memcpy(header.magic, Magic, sizeof Magic);
    header.version = FormatVersion;
    header.byteOrder = ByteOrderMark;
    header.bodySize = quint64(body.size());
    header.checksum = ChecksumOf(body.constData(), size_t(body.size()));
    header.databaseSize = identity.size;
    header.databaseModifiedNs = identity.modifiedNs;
    header.databaseInode = identity.inode;
    header.databaseDevice = identity.device;
    header.pathUnits = quint64(identity.path.size());
    QByteArray head(reinterpret_cast<const char *>(&header), sizeof header);
    head.append(reinterpret_cast<const char *>(identity.path.utf16()), identity.path.size() * 2);
    head.append(QByteArray(qsizetype(PaddedPathBytes(header.pathUnits)) - identity.path.size() * 2, '\0'));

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

}  // namespace

IndexFileUse RefreshThroughIndexFile(Identifier &identifier, const LanguageDatabase &database,
                                     const DatabaseFileIdentity &before, const QLocale &locale, RankingMethod method,
                                     const QString &cacheFolder)
{
    // A file changed since its read (or one that was not there) has no
    // state that an index could be known to match.
    const bool known = before.exists && !cacheFolder.isEmpty() && IdentityOfDatabaseFile(before.path) == before;
    const QString path = known ? IndexFilePath(cacheFolder, before.path) : QString();
    if (known && ReadIndexFile(path, identifier, database, before, locale, method))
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
    return WriteIndexFile(path, body, before) ? IndexFileUse::Written : IndexFileUse::NotKept;
}

}  // namespace quendra
