// The program as its main runs it, over the folder it is given, for the test
// that stops it with a signal: it trains the first language through the
// training screen (which saves), adds a language without saving it, says
// "ready" on standard output and waits, with the screen closed or still open.

#include "core/database/languagedatabase.h"
#include "gui/app/mainwindow.h"
#include "gui/app/programrun.h"
#include "gui/kit/screen.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace quendra;

namespace {

void SayReady()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool screenOpen = std::strcmp(argv[2], "screen-open") == 0;

    MainWindow window(folder, folder);
    window.context().messageHook = [](QMessageBox::Icon, const QString &, const QString &text, const QString &) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    };
    QObject::connect(&window, &MainWindow::screenOpened, [&window, screenOpen](Screen *screen) {
        QTimer::singleShot(0, screen, [&window, screen, screenOpen] {
            screen->findChild<QPlainTextEdit *>(QStringLiteral("txtText"))->setPlainText(QStringLiteral("dobrý deň"));
            screen->findChild<QComboBox *>(QStringLiteral("cmbLanguage"))->setCurrentIndex(0);
            QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("cmdStart")), Qt::LeftButton);
            window.context().database.appendLanguage(
                {QStringLiteral("ger"), QStringLiteral("Deutsch"), QStringLiteral("Němčina"), QStringLiteral("German"),
                 QStringLiteral("Germana")});
            if (screenOpen)
                SayReady();
            else
                screen->reject();
        });
    });
    QTimer::singleShot(0, &window, [&window, screenOpen] {
        window.openScreen(0);
        if (!screenOpen)
            SayReady();
    });
    return RunProgram(window);
}
