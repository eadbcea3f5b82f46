#include "core/database/canonicalpath.h"

#include <QDir>
#include <QFileInfo>

namespace quendra {

QString CanonicalPath(const QString &path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // As many links in a row as the system follows; a circle ends there.
    for (int links = 0; links < 40; ++links) {
        const QFileInfo info(current);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        if (info.isSymLink()) {
            current = QDir::cleanPath(info.symLinkTarget());
            continue;
        }
        const QString folder = info.absolutePath();
        if (folder == current)
            return current;
        return QDir::cleanPath(CanonicalPath(folder) + QLatin1Char('/') + info.fileName());
    }
    return current;
}

}  // namespace quendra
