#include "gui/app/programrun.h"

#include "gui/app/mainwindow.h"
#include "gui/app/stopsignals.h"

#include <QApplication>

namespace quendra {

int RunProgram(MainWindow &window)
{
    // In place before the lock is taken, so that a stop never leaves it behind.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::received, &window, &MainWindow::stop);
    window.start();
    // A stop during the start's messages came before the loop: the loop would not see it.
    if (window.hasEnded())
        return window.exitStatus();
    const int status = QApplication::exec();
    return window.hasEnded() ? window.exitStatus() : status;
}

}  // namespace quendra
