#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <utility>

namespace quendra {

// What was sent to the local engine.
struct ReceivedRequest {
    QByteArray requestLine;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArrayList headerValues(const QByteArray &name) const
    {
        QByteArrayList values;
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                values.append(value);
        }
        return values;
    }
};

// A canned HTTP server on 127.0.0.1 for answers a real engine does not give:
// records each request and answers it with the next queued response (the last
// one again once the queue is down to it), or holds it unanswered until
// answerHeld().
class EngineServer : public QObject {
public:
    EngineServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // The whole response, status line to body.
    void setResponse(const QByteArray &response) { m_responses = {response}; }
    // Responses for the next requests, in order.
    void setResponses(const QByteArrayList &responses) { m_responses = responses; }
    void setPage(const QByteArray &page, const QByteArray &contentType = "text/html")
    {
        setResponse(Response("200 OK", "Content-Type: " + contentType + "\r\n", page));
    }
    void holdRequests() { m_hold = true; }
    void answerHeld()
    {
        m_hold = false;
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
            if (socket)
                respond(socket);
        }
    }

    // Held requests whose client is still connected.
    int heldConnections() const
    {
        int count = 0;
        for (const QPointer<QTcpSocket> &socket : m_held)
            count += socket && socket->state() == QAbstractSocket::ConnectedState;
        return count;
    }

    // A response with its status, header lines (each ending in CR LF) and body.
    static QByteArray Response(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
    {
        return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    }

    QList<ReceivedRequest> requests;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        ReceivedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        request.requestLine = lines.value(0).trimmed();
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        if (buffer.size() < headerEnd + 4 + contentLength)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        m_buffers.remove(socket);
        requests.append(request);
        if (m_hold)
            m_held.append(socket);
        else
            respond(socket);
    }

    void respond(QTcpSocket *socket)
    {
        socket->write(m_responses.size() > 1 ? m_responses.takeFirst() : m_responses.value(0));
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArrayList m_responses;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    bool m_hold = false;
    QList<QPointer<QTcpSocket>> m_held;
};

}  // namespace quendra
