/*
 * Starts the program: the QApplication has to exist before the font is set, and the font is set
 * before the main window is built, so its widgets start with it.
 */
#include "app/mainwindow.h"
#include "app/programfont.h"
#include "database/programfiles.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendra"));
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    quendra::UseProgramFont();

    const QString programFolder = QCoreApplication::applicationDirPath();
    quendra::MainWindow window(programFolder, quendra::ChooseDataFolder(programFolder));
    window.start();
    return app.exec();
}
