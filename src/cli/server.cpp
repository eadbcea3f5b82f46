#include "cli/server.h"

#include "cli/context.h"

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutex>
#include <QMutexLocker>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <vector>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendra::cli {

namespace {

// The database every new request is answered from; a reload puts another in
// its place while the requests in flight keep theirs.
class ServedState {
public:
    std::shared_ptr<const ServedDatabase> current() const
    {
        QMutexLocker lock(&m_mutex);
        return m_current;
    }
    void set(std::shared_ptr<const ServedDatabase> served)
    {
        QMutexLocker lock(&m_mutex);
        m_current.swap(served);
    }

private:
    mutable QMutex m_mutex;
    std::shared_ptr<const ServedDatabase> m_current;
};

struct Shared {
    const ServerSettings &settings;
    ServedState state;
    std::atomic<int> connections{0};
    std::atomic<bool> stopping{false};
};

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// A whole answer for a connection that is closed after it, written without
// the HTTP server, which never saw the request.
QByteArray ClosingAnswer(int status, const QString &message)
{
    const QByteArray body = ErrorBody(message);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status)
           + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

// Watches the bytes of one connection before the HTTP server reads them, to
// keep every request within its bounds: Qt's server would gather a body of
// any size, and wait for it as long as it takes. It frames the requests by
// their heads and Content-Length; a request past a bound is answered here and
// the connection closed, its bytes read away so that the server never sees
// them. Its slot runs first because it is connected before the server's.
class RequestGuard : public QObject {
public:
    RequestGuard(QTcpSocket *socket, const ServerSettings &settings)
        : QObject(socket)
        , m_socket(socket)
        , m_settings(settings)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &RequestGuard::timedOut);
        connect(socket, &QTcpSocket::readyRead, this, &RequestGuard::look);
        connect(socket, &QTcpSocket::bytesWritten, this, &RequestGuard::written);
        m_timer.start(timeout());
    }

    // No new request is taken: an idle connection is closed now, a busy one
    // after its answer.
    void stop()
    {
        m_stopping = true;
        if (m_state == State::Idle && !hasUnreadBytes())
            m_socket->disconnectFromHost();
    }

private:
    enum class State { Idle, Head, Body, Refused };

    int timeout() const { return m_settings.timeoutSeconds * 1000; }

    // A request that reached the machine just before the stop, whose bytes
    // the socket has not read yet, is in flight too: it is answered, not cut off.
    bool hasUnreadBytes() const
    {
        int pending = 0;
        return m_socket->bytesAvailable() > 0
               || (::ioctl(int(m_socket->socketDescriptor()), FIONREAD, &pending) == 0 && pending > 0);
    }

    void look()
    {
        if (m_state == State::Refused) {
            drain();
            return;
        }
        const QByteArray bytes = m_socket->peek(m_socket->bytesAvailable());
        qsizetype at = 0;
        while (at < bytes.size() && m_state != State::Refused) {
            if (m_state == State::Idle) {
                // Line breaks between requests are allowed and skipped.
                if (bytes[at] == '\r' || bytes[at] == '\n') {
                    ++at;
                    continue;
                }
                m_state = State::Head;
                m_head.clear();
                m_timer.start(timeout());
            }
            if (m_state == State::Head) {
                const qsizetype before = m_head.size();
                m_head += bytes.mid(at, std::min<qsizetype>(bytes.size() - at, MaxHead + 4 - before));
                qsizetype end = m_head.indexOf("\n\r\n");
                qsizetype endLength = 3;
                if (const qsizetype bare = m_head.indexOf("\n\n"); bare >= 0 && (end < 0 || bare < end)) {
                    end = bare;
                    endLength = 2;
                }
                if (end < 0) {
                    if (m_head.size() > MaxHead)
                        refuse(431, QStringLiteral("the request's head is longer than %1 bytes").arg(MaxHead));
                    at = bytes.size();
                    continue;
                }
                at += end + endLength - before;
                m_head.truncate(end + endLength);
                readHead();
            } else if (m_state == State::Body) {
                const qint64 taken = std::min<qint64>(m_bodyLeft, bytes.size() - at);
                m_bodyLeft -= taken;
                at += qsizetype(taken);
                if (m_bodyLeft == 0)
                    complete();
            }
        }
        if (m_state == State::Refused)
            drain();
    }

    // What comes after a refusal is read away, but only so much: the HTTP
    // server may still hold the request's first bytes, and with them these.
    void drain()
    {
        m_drained += m_socket->readAll().size();
        if (m_drained > MaxDrained)
            m_socket->abort();
    }

    void readHead()
    {
        std::optional<qint64> length;
        bool expectsContinue = false;
        const QList<QByteArray> lines = m_head.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "transfer-encoding")
                return refuse(411, QStringLiteral("a body must come with its Content-Length"));
            if (name == "expect" && value.toLower() == "100-continue")
                expectsContinue = true;
            if (name == "content-length") {
                bool ok = value.size() <= 18 && !value.isEmpty();
                for (const char c : value)
                    ok = ok && c >= '0' && c <= '9';
                const qint64 given = ok ? value.toLongLong() : -1;
                if (!ok || (length && *length != given))
                    return refuse(400, QStringLiteral("the Content-Length is not one whole number"));
                length = given;
            }
        }
        if (length.value_or(0) > m_settings.maxBody)
            return refuse(413, QStringLiteral("the body is longer than %1 bytes (--max-body)").arg(m_settings.maxBody));
        m_bodyLeft = length.value_or(0);
        if (expectsContinue && m_bodyLeft > 0)
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (m_bodyLeft == 0)
            complete();
        else
            m_state = State::Body;
    }

    // The server reads the whole request after this slot and answers it at once.
    void complete()
    {
        m_state = State::Idle;
        m_timer.start(timeout());
        if (m_stopping)
            QMetaObject::invokeMethod(m_socket, &QTcpSocket::disconnectFromHost, Qt::QueuedConnection);
    }

    void refuse(int status, const QString &message)
    {
        m_state = State::Refused;
        m_socket->write(ClosingAnswer(status, message));
        // The client may still be sending: its bytes are read away until it
        // closes, or for a little while, so that it sees the answer.
        m_timer.start(1000);
        written();
    }

    void written()
    {
        if (m_state == State::Refused && m_socket->bytesToWrite() == 0 && !m_halfClosed) {
            m_halfClosed = true;
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        }
    }

    void timedOut()
    {
        switch (m_state) {
        case State::Idle:
            m_socket->disconnectFromHost();
            break;
        case State::Head:
        case State::Body:
            refuse(408, QStringLiteral("the request did not arrive within %1 seconds").arg(m_settings.timeoutSeconds));
            break;
        case State::Refused:
            m_socket->abort();
            break;
        }
    }

    static constexpr qsizetype MaxHead = 16 * 1024;
    static constexpr qint64 MaxDrained = 4 << 20;

    QTcpSocket *m_socket;
    const ServerSettings &m_settings;
    QTimer m_timer;
    State m_state = State::Idle;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    qint64 m_drained = 0;
    bool m_stopping = false;
    bool m_halfClosed = false;
};

// The connections a worker takes over, handed to its HTTP server as if they
// had come to a server of its own.
class ConnectionInlet : public QTcpServer {
public:
    void take(QTcpSocket *socket)
    {
        addPendingConnection(socket);
        emit newConnection();
    }
};

QByteArray MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

// One thread's HTTP server: its connections are parsed, ranked and answered
// on its thread alone, with its own buffers, so no socket is ever touched by
// two threads and the threads share only the identifier, which they read.
class Worker : public QAbstractHttpServer {
public:
    explicit Worker(Shared &shared)
        : m_shared(shared)
    {
        m_inlet->setParent(this);
        bind(m_inlet);
    }

    void adopt(qintptr descriptor)
    {
        auto *socket = new QTcpSocket(m_inlet);
        if (m_shared.stopping || !socket->setSocketDescriptor(descriptor)) {
            delete socket;
            ::close(int(descriptor));
            --m_shared.connections;
            return;
        }
        auto *guard = new RequestGuard(socket, m_shared.settings);
        m_guards.push_back(guard);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(guard, &QObject::destroyed, this, [this, guard] {
            std::erase(m_guards, guard);
            --m_shared.connections;
        });
        m_inlet->take(socket);
    }

    void stop()
    {
        for (RequestGuard *guard : m_guards)
            guard->stop();
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const std::shared_ptr<const ServedDatabase> served = m_shared.state.current();
        const Reply reply = AnswerRequest(*served, MethodName(request.method()), request.url().path(), request.body(),
                                          m_shared.settings.limits, m_buffers);
        QHttpServerResponder responder = makeResponder(request, socket);
        const auto status = QHttpServerResponder::StatusCode(reply.status);
        if (reply.allow.isEmpty())
            responder.write(reply.body, {{"Content-Type", "application/json"}}, status);
        else
            responder.write(reply.body, {{"Content-Type", "application/json"}, {"Allow", reply.allow}}, status);
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(ErrorBody(QStringLiteral("not found")), "application/json",
                                             QHttpServerResponder::StatusCode::NotFound);
    }

private:
    Shared &m_shared;
    ConnectionInlet *m_inlet = new ConnectionInlet;
    std::vector<RequestGuard *> m_guards;
    RequestBuffers m_buffers;
};

// Takes the connections on the listening thread and deals them out to the
// workers in turn, refusing those past the bound.
class Acceptor : public QTcpServer {
public:
    Acceptor(Shared &shared, std::vector<Worker *> workers)
        : m_shared(shared)
        , m_workers(std::move(workers))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (m_shared.connections >= m_shared.settings.maxConnections) {
            const QByteArray answer =
                ClosingAnswer(503, QStringLiteral("the server has %1 connections already (--max-connections)")
                                       .arg(m_shared.settings.maxConnections));
            // A fresh connection's buffer takes this whole.
            [[maybe_unused]] const ssize_t written = ::write(int(descriptor), answer.constData(), size_t(answer.size()));
            ::close(int(descriptor));
            return;
        }
        ++m_shared.connections;
        Worker *worker = m_workers[m_next++ % m_workers.size()];
        QMetaObject::invokeMethod(worker, [worker, descriptor] { worker->adopt(descriptor); }, Qt::QueuedConnection);
    }

private:
    Shared &m_shared;
    std::vector<Worker *> m_workers;
    size_t m_next = 0;
};

// The workers' HTTP servers are fed through a server that never listens,
// which Qt warns about at their start and at every connection.
QtMessageHandler QtHandler = nullptr;

void QuietAboutInlets(QtMsgType type, const QMessageLogContext &where, const QString &message)
{
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("QTcpServer::nextPendingConnection() called while not listening"))
            || (message.startsWith(QLatin1String("The TCP server")) && message.endsWith(QLatin1String("is not listening.")))))
        return;
    if (QtHandler)
        QtHandler(type, where, message);
}

// SIGTERM and SIGINT reach the event loop through a socket pair, the one
// thing a signal handler may safely do being a write.
int SignalPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[0], &byte, 1);
}

// What tells one state of the database file from the next: an atomic save
// makes a new file, which has another inode.
struct FileIdentity {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity IdentityOf(const QString &path)
{
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return {true, status.st_ino, status.st_size, qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

}  // namespace

void Serve(const ServerSettings &settings, const std::function<std::shared_ptr<const ServedDatabase>()> &load,
           Context &context)
{
    Shared shared{settings, {}, {}, {}};
    FileIdentity seen = IdentityOf(settings.databasePath);
    shared.state.set(load());

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
        throw CommandFailure{QStringLiteral("cannot watch for signals")};
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    QtHandler = qInstallMessageHandler(QuietAboutInlets);
    // Each worker is made on its own thread, so that everything it makes lives there.
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<Worker *> workers;
    for (int i = 0; i < std::max(settings.threads, 1); ++i) {
        auto thread = std::make_unique<QThread>();
        thread->start();
        QObject maker;
        maker.moveToThread(thread.get());
        Worker *worker = nullptr;
        QMetaObject::invokeMethod(&maker, [&] { worker = new Worker(shared); }, Qt::BlockingQueuedConnection);
        workers.push_back(worker);
        threads.push_back(std::move(thread));
    }
    const auto finish = [&] {
        for (size_t i = 0; i < workers.size(); ++i) {
            Worker *worker = workers[i];
            QMetaObject::invokeMethod(worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
            threads[i]->quit();
            threads[i]->wait();
        }
        ::close(SignalPipe[0]);
        ::close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
        qInstallMessageHandler(QtHandler);
    };

    Acceptor acceptor(shared, workers);
    acceptor.setListenBacklogSize(1024);
    if (!acceptor.listen(settings.address, settings.port)) {
        const QString reason = acceptor.errorString();
        finish();
        throw CommandFailure{QStringLiteral("cannot listen on %1 port %2: %3")
                                 .arg(settings.address.toString())
                                 .arg(settings.port)
                                 .arg(reason)};
    }
    const QString host = settings.address.protocol() == QAbstractSocket::IPv6Protocol
                             ? '[' + settings.address.toString() + ']'
                             : settings.address.toString();
    context.message(QStringLiteral("listening on http://%1:%2/").arg(host).arg(acceptor.serverPort()));

    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const FileIdentity now = IdentityOf(settings.databasePath);
        if (now == seen)
            return;
        seen = now;
        try {
            shared.state.set(load());
            context.message(QStringLiteral("read the database again: %1 languages")
                                .arg(shared.state.current()->database().languageCount()));
        } catch (const CommandFailure &failure) {
            context.message(QStringLiteral("warning: %1; still answering from the database read before")
                                .arg(failure.message));
        }
    });
    if (!settings.databasePath.isEmpty())
        watch.start();

    // Stopping: no new connection, idle ones closed, busy ones after their
    // answer; a client that never finishes its request is given the request
    // time and no more.
    QTimer drained;
    drained.setInterval(20);
    QElapsedTimer stopClock;
    QObject::connect(&drained, &QTimer::timeout, [&] {
        if (shared.connections == 0 || stopClock.elapsed() > (settings.timeoutSeconds + 2) * 1000)
            loop.quit();
    });
    QSocketNotifier stopSignals(SignalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stopSignals, &QSocketNotifier::activated, [&] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(SignalPipe[1], &byte, 1);
        if (shared.stopping.exchange(true))
            return;
        acceptor.close();
        watch.stop();
        for (Worker *worker : workers)
            QMetaObject::invokeMethod(worker, [worker] { worker->stop(); }, Qt::QueuedConnection);
        stopClock.start();
        drained.start();
    });
    loop.exec();

    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    finish();
    context.message(QStringLiteral("stopped"));
}

}  // namespace quendra::cli
