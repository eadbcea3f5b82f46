#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;  // replaced by frmMain
    window.setWindowTitle(QStringLiteral("Quendra"));
    window.show();
    return app.exec();
}
