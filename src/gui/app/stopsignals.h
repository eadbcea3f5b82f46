#pragma once

#include <QObject>

class QSocketNotifier;

namespace quendra {

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the window thread, so that a
// program told to stop ends through its ordinary shut-down. The handler only
// writes the signal's number into a socket pair, which the event loop
// watches; everything else happens when the loop reads it.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;  // the default handlers again

    // Whether the handlers are in place; when the socket pair cannot be
    // made the signals keep their default action.
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

}  // namespace quendra
