#pragma once

#include "core/database/databaselock.h"
#include "core/database/languagedatabase.h"

#include <quendra/database.h>

#include <QString>

#include <memory>
#include <shared_mutex>

namespace quendra::lib {

struct Database::Data {
    LanguageDatabase database;
    QString path;
    bool starter = false;
    std::unique_ptr<DatabaseLock> lock;  // from the first training to the save
    // Identifiers read the database under a shared hold, training changes it
    // under an exclusive one.
    mutable std::shared_mutex access;
};

// The library's messages for a profile that cannot be used, as the tool words them.
Error UnusableProfile(const LanguageDatabase &database, const ProfileError &error);

inline std::string Utf8(const QString &text) { return text.toStdString(); }

}  // namespace quendra::lib
