#pragma once

#include <QLocale>
#include <QString>

#include <functional>

namespace quendra::cli {

// Where the tool finds its files when no --db is given, and the locale whose
// text order breaks ties between equal distances, as on the screens.
struct ToolSetup {
    QString programFolder;                // the starter database ships here
    std::function<QString()> dataFolder;  // asked only for the default database and for quendra.ini
    // Where compiled indexes of databases are kept; none are without it.
    std::function<QString()> cacheFolder;
    QLocale locale = QLocale::system();
};

enum ExitStatus : int {
    Success = 0,
    Failure = 1,     // a file, the database or a language could not be used
    WrongUsage = 2,  // unknown command or option, missing or extra arguments;
                     // for identify also a file that could not be read
};

}  // namespace quendra::cli
