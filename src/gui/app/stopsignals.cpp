/*
 * Carries a stop signal from its handler to the Qt event loop through a non-blocking socket pair.
 * The handler writes one byte, the notifier wakes the loop, and readPending empties the socket and
 * emits received. The two ends are shared by the whole process, so an object created while another
 * holds them watches nothing.
 */
#include "gui/app/stopsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quendra {

namespace {

constexpr std::array<int, 3> WatchedSignals{SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; one watcher at a time.
int PipeEnds[2] = {-1, -1};

void Handle(int signalNumber)
{
    // The interrupted code may still have to read errno, which write can change.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a stop: this one may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(PipeEnds[1], &number, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    if (PipeEnds[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, PipeEnds) != 0) {
        PipeEnds[0] = PipeEnds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(PipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPending);

    struct sigaction action {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : WatchedSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // Handlers go first, so that none writes to a closed end.
    for (const int signalNumber : WatchedSignals)
        ::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(PipeEnds[0]);
    ::close(PipeEnds[1]);
    PipeEnds[0] = PipeEnds[1] = -1;
}

void StopSignals::readPending()
{
    unsigned char number = 0;
    int last = 0;
    // Signals that piled up are reported once, as the last: SIGINT then SIGTERM emits only
    // SIGTERM.
    while (::read(PipeEnds[0], &number, 1) == 1)
        last = number;
    if (last != 0)
        emit received(last);
}

}  // namespace quendra
