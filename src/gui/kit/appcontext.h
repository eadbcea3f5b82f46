#pragma once

#include "core/database/languagedatabase.h"
#include "core/database/programfiles.h"
#include "core/statistics/identifier.h"
#include "core/statistics/indexfile.h"
#include "core/statistics/similarity.h"
#include "core/statistics/sorter.h"

#include <QMessageBox>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace quendra {

// Takes a message instead of a QMessageBox: tests and the screenshot program
// record what the windows would show.
using MessageHook =
    std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text, const QString &detail)>;

// The program-wide state, created by the main window's start-up and lent to
// every screen. Nothing of it is stored between runs but the database.
struct AppContext {
    QString programFolder;      // the folder of the program file: inprogress.gif, the starter database
    QString dataFolder;         // where quendra.xml and quendra.ini live (the program folder when writable)
    LanguageDatabase database;  // LanguageDatabase
    QString interfaceLanguage;  // InterfaceLanguage: empty until start-up, then a code of InterfaceLanguages
    Sorter orderList;           // lstOrderList, owned by the main window and lent to the screens
    Identifier identifier;      // refreshed before each identification: it rereads only what changed
    KeptLanguageMap languageMap;  // the browsing screen's map, worked out again only when a profile changed
    // The file the database was read from, as it was just before the read,
    // and each language's profile revision then: while both still hold, the
    // compiled index kept for that file in cacheFolder (empty: none kept)
    // spares the first fill.
    DatabaseFileIdentity loadedFrom;
    std::vector<quint64> loadedRevisions;
    QString cacheFolder;
    MessageHook messageHook;    // empty: every window shows its messages in a QMessageBox
    // Takes a yes-or-no question instead of a QMessageBox (tests answer it).
    std::function<bool(const QString &text)> questionHook;
    // Saves what was learnt at once (after a training, an added language),
    // offering another file when quendra.xml cannot take it; true when it is
    // in a file. Set by the main window; empty where nothing keeps the database.
    std::function<bool()> keepLearning;

    QString databasePath() const { return FileInFolder(dataFolder, DatabaseFileName); }
    // Whether the database is still the one read from loadedFrom.
    bool asLoaded() const
    {
        if (!loadedFrom.exists || loadedRevisions.size() != size_t(std::max(database.languageCount(), 0)))
            return false;
        for (size_t position = 0; position < loadedRevisions.size(); ++position) {
            if (database.profileRevision(int(position)) != loadedRevisions[position])
                return false;
        }
        return true;
    }
};

}  // namespace quendra
