/*
 * Runs Transfer against servers on the loopback address and checks whether it succeeds and, if
 * not, which cause it names. Each table row gives a server behaviour, the raw response and the
 * expected outcome; the test function sets the server up to match, starts one transfer and waits
 * for finished() before it reads the result. A second server stands by with a good page and must
 * receive no request, even when the first redirects to it.
 */
#include "network/transfer.h"

#include "shared/engineserver.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <chrono>

using namespace quendra;
using namespace std::chrono_literals;

// addColumn and QFETCH carry the cause as a meta type, so this has to come before them, at global
// scope.
Q_DECLARE_METATYPE(quendra::RunFailure)

// Each way a transfer fails, from a real server on 127.0.0.1, and the cause
// the transfer names for it.
class TestTransfer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void namesTheCause_data();
    void namesTheCause();
};

namespace {

// A zlib stream ("deflate" in HTTP) of bytes zeros: a few kilobytes that
// unpack to many megabytes.
QByteArray DeflatedZeros(qsizetype bytes)
{
    // The four bytes cut off hold the unpacked length; left in front, they would keep the body
    // from being a zlib stream.
    return qCompress(QByteArray(bytes, '\0'), 9).sliced(4);  // without qCompress's length
}

}  // namespace

void TestTransfer::namesTheCause_data()
{
    QTest::addColumn<QString>("server");  // how the server behaves
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<RunFailure>("cause");

    const QByteArray page = "<textarea>Hola</textarea>";
    // The cause only fills the column here: it is compared only for rows that fail.
    QTest::newRow("an error page is still a page")
        << "answers" << EngineServer::Response("500 Internal Server Error", "", page) << true << RunFailure::Unreachable;
    QTest::newRow("refused connection") << "closed" << QByteArray() << false << RunFailure::Unreachable;
    QTest::newRow("no answer within the timeout") << "holds" << QByteArray() << false << RunFailure::TimedOut;
    // The header promises 100,000,000 bytes, while the body sent is one MiB over MaxAnswerSize,
    // enough to cross the limit by itself.
    QTest::newRow("a 100 MB body")
        << "answers"
        << "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n"
               + QByteArray(Transfer::MaxAnswerSize + 1024 * 1024, 'a')
        << false << RunFailure::TooLarge;
    // Asked for as it is, a packed body is never unpacked.
    QTest::newRow("a body that unpacks to 64 MB")
        << "answers" << EngineServer::Response("200 OK", "Content-Encoding: deflate\r\n", DeflatedZeros(64 << 20))
        << false << RunFailure::Undecodable;
    QTest::newRow("a body in a coding not asked for")
        << "answers" << EngineServer::Response("200 OK", "Content-Encoding: gzip\r\n", page) << false
        << RunFailure::Undecodable;
    QTest::newRow("a redirect to another port")
        << "redirects" << QByteArray() << false << RunFailure::Redirected;
    // The page is 25 bytes of the 1000 promised.
    QTest::newRow("an answer that breaks off")
        << "answers" << "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + page << false
        << RunFailure::Interrupted;
}

void TestTransfer::namesTheCause()
{
    QFETCH(QString, server);
    QFETCH(QByteArray, response);
    QFETCH(bool, succeeds);
    QFETCH(RunFailure, cause);

    EngineServer engine;
    EngineServer elsewhere;
    elsewhere.setPage("<textarea>Hola</textarea>");
    QString address = engine.address();
    if (server == u"closed") {
        // Listening picks a free port; the server closes at the end of this block, so nothing
        // listens there when the transfer starts.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    } else if (server == u"holds") {
        engine.holdRequests();
    } else if (server == u"redirects") {
        engine.setResponse(EngineServer::Response(
            "302 Found", "Location: " + elsewhere.address().toLatin1() + "/translate\r\n", QByteArray()));
    } else {
        engine.setResponse(response);
    }

    Transfer transfer;
    QSignalSpy finished(&transfer, &Transfer::finished);
    // Long enough for every answer here; the held one is given up early.
    QVERIFY(transfer.start(QUrl(address + QStringLiteral("/translate")), "q=Hello", server == u"holds" ? 300ms : 20s));
    // wait() needs a signal that comes after it is called, so finished() must come from the event
    // loop, not from within start(). Its 30 seconds outlast the 20-second timeout.
    QVERIFY(finished.wait(30000));
    QCOMPARE(transfer.succeeded(), succeeds);
    if (!succeeds)
        QCOMPARE(transfer.failure(), cause);
    QVERIFY(transfer.answer().size() <= Transfer::MaxAnswerSize);
    QVERIFY(elsewhere.requests.isEmpty());
    // Passes with no requests too, as for the refused connection.
    for (const ReceivedRequest &request : engine.requests)
        QCOMPARE(request.headerValues("Accept-Encoding"), QByteArrayList{"identity"});
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
