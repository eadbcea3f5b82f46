#pragma once

#include "core/database/languagedatabase.h"

#include <QString>

namespace quendra {

// Path of a file in a folder (the program's, the data's): the folder, one
// separator unless the folder already ends with one, then the file name.
QString FileInFolder(const QString &folder, const QString &fileName);

// Gives QCoreApplication the names under which QStandardPaths and QSettings
// find the program's folders, and the version; the program and the tool share them.
void SetProgramNames();

// Whether a file can be created in folder: a probe file is made and removed.
bool IsWritableFolder(const QString &folder);

// Where quendra.xml and quendra.ini live: the program folder when the program
// may write beside itself (the build tree, a portable copy), else the user's
// data folder, created when missing. An installed program keeps its data in the
// user's folder even when it could write into the installed one (as root can).
QString ChooseDataFolder(const QString &programFolder);

// A file that ships with the program (the starter database, the clip): beside
// the program, else in the installed data folder. Empty when neither has it.
QString FindProgramFile(const QString &programFolder, const QString &fileName);

struct DatabaseOpening {
    LoadReport report;     // how quendra.xml, or the starter database in its place, was read
    QString databasePath;  // quendra.xml in the data folder: where saves go
    QString starterPath;   // the starter database it started from; empty otherwise
    QString starterProblem;  // why the starter database could not be read, when it could not
};

// Reads the starter database that ships with the program into database,
// leaving where saves go as it was. Returns why it could not be read (the
// database is then empty); nothing, and starterPath unset, when there is none.
QString ReadStarterDatabase(LanguageDatabase &database, const QString &programFolder, QString *starterPath);

// Reads quendra.xml from the data folder into database. When the folder has
// none, the starter database that ships with the program is read instead (it
// is only read, never changed: the first save writes quendra.xml); when there
// is no usable starter either, the database is empty.
DatabaseOpening OpenDatabase(LanguageDatabase &database, const QString &dataFolder, const QString &programFolder);

}  // namespace quendra
