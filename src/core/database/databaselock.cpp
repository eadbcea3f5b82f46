#include "core/database/databaselock.h"

#include "core/database/canonicalpath.h"

#include <QDeadlineTimer>
#include <QSysInfo>

#include <algorithm>

namespace quendra {

DatabaseLock::DatabaseLock(const QString &databasePath)
    // Beside the file itself, whichever of its names the database was given by.
    : m_path(CanonicalPath(databasePath) + QLatin1String(".lock"))
    , m_lock(m_path)
{
    // The program holds it for hours: only a dead holder makes it stale.
    m_lock.setStaleLockTime(0);
}

bool DatabaseLock::readHolder()
{
    m_holder = {};
    return m_lock.getLockInfo(&m_holder.processId, &m_holder.host, &m_holder.application);
}

DatabaseLock::Outcome DatabaseLock::acquire(std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        if (m_lock.tryLock(0))
            return Outcome::Locked;
        if (m_lock.error() != QLockFile::LockFailedError)
            return Outcome::Failed;
        // A holder that cannot be read is one that is just writing the file.
        const bool known = readHolder();
        const bool tool = known && m_holder.application.startsWith(QLatin1String(ToolProgramName));
        if ((known && !tool) || deadline.hasExpired())
            return Outcome::Busy;
        const qint64 remaining = deadline.remainingTime();
        // QLockFile waits with its own back-off; a slice keeps an eye on who holds it.
        if (m_lock.tryLock(int(std::min<qint64>(remaining, 500))))
            return Outcome::Locked;
    }
}

QString DatabaseLock::describeHolder() const
{
    if (m_holder.processId <= 0)
        return QStringLiteral("another program");
    QString text = QStringLiteral("%1 (process %2")
                       .arg(m_holder.application.isEmpty() ? QStringLiteral("another program") : m_holder.application)
                       .arg(m_holder.processId);
    if (!m_holder.host.isEmpty() && m_holder.host != QSysInfo::machineHostName())
        text += QStringLiteral(" on %1").arg(m_holder.host);
    return text + QLatin1Char(')');
}

}  // namespace quendra
