#pragma once

#include "core/translation/engine.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkReply;

namespace quendra {

// Inet: carries one translation request at a time. start() posts and returns at
// once; isRunning() stays true until the request has ended, successfully or
// not, which finished() then tells.
class Transfer : public QObject {
    Q_OBJECT
public:
    // An answer larger than this is cut off and counts as failed.
    static constexpr qint64 MaxAnswerSize = 16 * 1024 * 1024;

    explicit Transfer(QObject *parent = nullptr);
    ~Transfer() override;

    // Posts body to url with the program's User-Agent; false, sending nothing,
    // while another request runs. The request is given up after timeout.
    bool start(const QUrl &url, const QByteArray &body, std::chrono::milliseconds timeout);
    bool isRunning() const { return m_reply != nullptr; }
    // Ends a running request; it counts as failed.
    void abort();

    // After the end: whether a page came back whole, else why not; its
    // status, the page and its Content-Type.
    bool succeeded() const { return m_succeeded; }
    RunFailure failure() const { return m_failure; }
    int statusCode() const { return m_statusCode; }
    const QByteArray &answer() const { return m_answer; }
    const QByteArray &contentType() const { return m_contentType; }

signals:
    void finished();

private:
    void readAnswer();
    // Appends what the reply has; false when that would pass MaxAnswerSize.
    bool takeAnswer(QNetworkReply &reply);
    void finish();
    void fail(RunFailure cause);

    QNetworkAccessManager m_manager;
    QNetworkReply *m_reply = nullptr;
    QTimer m_timeout;
    QByteArray m_answer;
    QByteArray m_contentType;
    int m_statusCode = 0;
    std::optional<RunFailure> m_failed;  // a cause found before the reply finished
    RunFailure m_failure = RunFailure::Unreachable;
    bool m_succeeded = false;
};

}  // namespace quendra
