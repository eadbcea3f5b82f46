#include "core/database/programfiles.h"
#include "gui/app/mainwindow.h"
#include "gui/kit/programfont.h"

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
