#include "network/transfer.h"

#include "core/translation/request.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace quendra {

namespace {

// The error Qt's HTTP layer reports for an answer with this status and
// nothing else wrong.
QNetworkReply::NetworkError ErrorOfStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status >= 400 && status < 500)
            return QNetworkReply::UnknownContentError;
        if (status >= 500 && status < 600)
            return QNetworkReply::UnknownServerError;
        return QNetworkReply::NoError;
    }
}

// Whether the reply is a page the server sent whole, whatever its status: an
// error page is searched like any other. A broken connection, a timeout, a
// refused or cancelled request, a body that could not be decompressed or a
// redirect elsewhere leaves no page to search: each gives an error that is
// not the one of the status alone.
bool IsServersPage(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    return reply.error() == QNetworkReply::NoError || reply.error() == ErrorOfStatus(status.toInt());
}

// Why a reply that is no page of the server's failed.
RunFailure FailureOf(const QNetworkReply &reply)
{
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    switch (reply.error()) {
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return RunFailure::Redirected;
    case QNetworkReply::TimeoutError:
        return RunFailure::TimedOut;
    case QNetworkReply::UnknownContentError:
        // With a status, the body could not be made into a page.
        if (answered)
            return RunFailure::Undecodable;
        break;
    default:
        break;
    }
    return answered ? RunFailure::Interrupted : RunFailure::Unreachable;
}

}  // namespace

Transfer::Transfer(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Inet"));
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(RunFailure::TimedOut); });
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
    m_statusCode = 0;
    m_failed.reset();
    m_failure = RunFailure::Unreachable;
    m_succeeded = false;

    QNetworkRequest request(url);
    request.setRawHeader(UserAgentHeader, UserAgent);
    // A translation is small: asked for as it is, an answer is never unpacked,
    // so a body that would unpack to gigabytes (a "zip bomb") costs nothing.
    // Qt unpacks only what it asked for itself.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect may lead only back to the same scheme, host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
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
        fail(RunFailure::Unreachable);
}

void Transfer::readAnswer()
{
    if (!m_reply || m_failed)
        return;
    if (!takeAnswer(*m_reply)) {
        // Not from within the reply's own signal, which Qt does not expect.
        m_failed = RunFailure::TooLarge;
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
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

void Transfer::fail(RunFailure cause)
{
    if (!m_failed)
        m_failed = cause;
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
        m_failed = RunFailure::TooLarge;
    // A body packed all the same is refused unread.
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!m_failed && !coding.isEmpty() && coding != "identity")
        m_failed = RunFailure::Undecodable;
    m_succeeded = !m_failed && IsServersPage(*reply);
    if (!m_succeeded)
        m_failure = m_failed.value_or(FailureOf(*reply));
    m_contentType = reply->rawHeader("Content-Type");
    m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    emit finished();
}

}  // namespace quendra
