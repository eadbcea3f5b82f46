#pragma once

#include <QString>

namespace quendra {

// The one name of the file that path names, however it is spelt: absolute,
// clean, every symbolic link resolved, also for a file not made yet (its
// folder resolved, or where a link that leads nowhere yet points). The lock
// and the check for changes on disk use it, so that two names of one
// database are one database. Hard links and bind mounts give a file names
// that no path tells apart; they stay out of reach.
QString CanonicalPath(const QString &path);

}  // namespace quendra
