#include "gui/translation/transfer.h"

#include "core/translation/request.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace quendra {

namespace {

// Whether the reply is a page the server sent, whatever its status: an error
// page is searched like any other. A broken connection, a timeout, a refused
// or cancelled request leaves no page to search.
bool IsServersPage(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return true;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure:
        return false;
    default:
        // Network and proxy failures lie below 200; content, protocol and server
        // errors above are HTTP statuses of an answer that came back.
        return reply.error() > QNetworkReply::UnknownProxyError;
    }
}

}  // namespace

Transfer::Transfer(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Inet"));
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &Transfer::fail);
}

Transfer::~Transfer()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

bool Transfer::start(const QUrl &url, const QByteArray &body, std::chrono::milliseconds timeout)
{
    if (isRunning())
        return false;
    m_answer.clear();
    m_contentType.clear();
    m_failed = false;
    m_succeeded = false;

    QNetworkRequest request(url);
    request.setRawHeader(UserAgentHeader, UserAgent);
    // Qt's HTTP layer sends a Content-Type with every POST; left unset it adds
    // this very value and warns about it on each request.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    m_reply = m_manager.post(request, body);
    connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::readAnswer);
    connect(m_reply, &QNetworkReply::finished, this, &Transfer::finish);
    m_timeout.start(timeout);
    return true;
}

void Transfer::abort()
{
    if (isRunning())
        fail();
}

void Transfer::readAnswer()
{
    if (m_reply && !takeAnswer(*m_reply))
        fail();
}

bool Transfer::takeAnswer(QNetworkReply &reply)
{
    const qint64 room = MaxAnswerSize - m_answer.size();
    if (reply.bytesAvailable() > room) {
        m_answer.append(reply.read(room));
        return false;
    }
    m_answer.append(reply.readAll());
    return true;
}

void Transfer::fail()
{
    m_failed = true;
    if (m_reply)
        m_reply->abort();  // finished() follows
}

void Transfer::finish()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_timeout.stop();
    if (!m_failed && !takeAnswer(*reply))
        m_failed = true;
    m_succeeded = !m_failed && IsServersPage(*reply);
    m_contentType = reply->rawHeader("Content-Type");
    emit finished();
}

}  // namespace quendra
