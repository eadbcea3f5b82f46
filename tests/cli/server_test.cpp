// quendra-cli serve as a process on a free loopback port, spoken to in HTTP
// over plain sockets, so that requests the server must refuse can be sent
// as they would arrive: cut short, too long, never finished.

#include "core/database/languagedatabase.h"

#include "shared/toolprocess.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>

using namespace quendra;

namespace {

// The server started on a copy of the starter database; stopped at the end
// with SIGTERM.
class Server {
public:
    // Port 0 in --listen leaves the choice of a free port to the system, so several servers can
    // run side by side; which one it became is known only from the line the server writes to
    // standard error. The given options come after the fixed ones, and a test may repeat one of
    // those, as --jobs 1 does. The checks are EXPECT because gtest's ASSERT cannot stand in a
    // constructor.
    explicit Server(const QStringList &options = {})
    {
        EXPECT_TRUE(m_folder.isValid());
        // A copy in a folder of its own, so that a test can replace the file under the running
        // server without touching the starter database.
        m_database = m_folder.filePath(QStringLiteral("quendra.xml"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(QUENDRA_STARTER_DATABASE), m_database));
        // canReadLine, readLine and waitForReadyRead all act on the current read channel; with the
        // default channel, waitForLine would look at standard output.
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(QStringLiteral(QUENDRA_CLI_PROGRAM),
                        QStringList{QStringLiteral("--db"), m_database, QStringLiteral("serve"),
                                    QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                    QStringLiteral("--jobs"), QStringLiteral("2")}
                            + options);
        const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
        // The constructor does not return before this line came or the wait ended, so a test may
        // connect at once.
        const QString line = waitForLine(QStringLiteral("listening on"));
        const QRegularExpressionMatch match = listening.match(line);
        EXPECT_TRUE(match.hasMatch()) << qPrintable(line);
        // Without a match the captured text is empty and the port stays 0, so that later requests
        // fail to connect and give status 0.
        m_port = quint16(match.captured(1).toUInt());
    }
    ~Server()
    {
        // A test that has already waited for the end of the process leaves nothing to do here.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            // The server gets 20 seconds to end by itself after SIGTERM before it is killed; the
            // wait after that collects the process in either case.
            if (!m_process.waitForFinished(20000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    quint16 port() const { return m_port; }
    const QString &database() const { return m_database; }
    QProcess &process() { return m_process; }

    // The first line of standard error from now on that holds text, waiting
    // up to 30 seconds; empty when none came.
    QString waitForLine(const QString &text)
    {
        // One deadline for the whole search: lines without the text do not start the time anew.
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            // Complete lines already buffered are used up before waiting, because waitForReadyRead
            // reports only new data and would sleep past a line that is already here.
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine());
                m_error += line;
                if (line.contains(text))
                    return line;
            }
            // At least one millisecond is asked for, even when the deadline has just run out. A
            // false result means that the time is up or the process has ended, and either way no
            // further line is waited for.
            if (!m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                break;
        }
        return {};
    }

private:
    // Declared before the process and so destroyed after it: the folder with the database goes
    // last.
    QTemporaryDir m_folder;
    QString m_database;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// What ReadAnswer makes of the bytes of one HTTP answer. The head is the status line and headers
// without the blank line that ends them; the body is cut to the stated length where there is one.
struct Answer {
    int status = 0;  // 0: no answer came
    QByteArray head;
    QByteArray body;
};

// Builds a well-formed request, its Content-Length counted from the body: "{}" gives 2, and a GET
// without a body gives 0. Requests that are meant to be malformed are put together by hand in the
// tests instead.
QByteArray Request(const char *method, const char *path, const QByteArray &body = {})
{
    return QByteArray(method) + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Reads one answer from a connection, waiting up to 20 seconds.
Answer ReadAnswer(QTcpSocket &socket)
{
    Answer answer;
    QByteArray bytes;
    // Stays -1 until the blank line after the head is found; length likewise stays -1 while no
    // Content-Length is known.
    qsizetype headEnd = -1;
    qint64 length = -1;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        bytes += socket.readAll();
        // The assignment inside the condition makes the head be parsed once only. The search
        // covers all bytes so far, so a blank line split between two reads is still found.
        if (headEnd < 0 && (headEnd = bytes.indexOf("\r\n\r\n")) >= 0) {
            answer.head = bytes.left(headEnd);
            // In "HTTP/1.1 200 OK" the version and the space take nine characters, and the three
            // after them are the status.
            answer.status = answer.head.mid(9, 3).toInt();
            // Header names may come in any case, hence (?i). The line break in front ties the
            // match to the start of a header line.
            const QRegularExpression contentLength(QStringLiteral("(?i)\r\ncontent-length: *(\\d+)"));
            const QRegularExpressionMatch match = contentLength.match(QString::fromLatin1(answer.head));
            length = match.hasMatch() ? match.captured(1).toLongLong() : -1;
        }
        // The 4 is the length of the blank line's "\r\n\r\n". With the head ending at 100 and a
        // length of 20, the answer is whole at 124 bytes. Stopping here, and not at the close, is
        // what lets a connection that stays open be read without waiting out the deadline.
        if (headEnd >= 0 && length >= 0 && bytes.size() - headEnd - 4 >= length)
            break;
        // A closed connection ends the answer, but only once nothing is left to read: the last
        // bytes may arrive together with the close and are taken in the next round.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    // A length of -1 makes mid() take everything up to the end. Bytes past the stated length are
    // dropped, so on a kept connection the next request must not be sent before this answer has
    // been read.
    if (headEnd >= 0)
        answer.body = bytes.mid(headEnd + 4, length >= 0 ? length : -1);
    return answer;
}

// Waits for the connection itself, so no event loop is needed; false after 10 seconds or on
// refusal.
bool Connect(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(10000);
}

// write() only fills the socket's buffer, and the loop pushes it out. It gives up when the server
// stops reading or closes, as it may while 200000 bytes are under way; this is not reported, since
// the answer to such a request can still be there to read.
void Send(QTcpSocket &socket, const QByteArray &bytes)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(10000)) {
    }
}

// One request on a connection of its own, which closes when the socket goes out of scope. Status 0
// stands for a failed connection as well as for a missing answer.
Answer Exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    if (!Connect(socket, port))
        return {};
    Send(socket, request);
    return ReadAnswer(socket);
}

Answer Post(quint16 port, const QByteArray &body) { return Exchange(port, Request("POST", "/identify", body)); }

// A JSON document holds an array or an object, not a bare string, so the text is escaped inside an
// array and the two brackets are cut off: a"b becomes ["a\"b"] and then "a\"b", quotes included.
QByteArray JsonText(const QString &text)
{
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

// Gives -1 when no answer or no number came, which equals no real count, so the loops that compare
// counts simply go on.
int LanguagesServed(quint16 port)
{
    const Answer health = Exchange(port, Request("GET", "/health"));
    return QJsonDocument::fromJson(health.body).object().value(QLatin1String("languages")).toInt(-1);
}

// A new database in place of the served one, as a save makes it: written
// beside and renamed over.
void ReplaceDatabase(const QString &path, const QByteArray &bytes)
{
    // The same folder means the same file system, where a rename swaps the file in one step; a
    // reader finds the old file or the new one, never half of it.
    const QString beside = path + QStringLiteral(".new");
    QFile file(beside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing writes out what is still buffered; renamed earlier, the file could be read
    // incomplete.
    file.close();
    // std::rename puts the new file over the existing one, which QFile::rename refuses to do. The
    // ASSERTs leave this function only: the calling test goes on, though it is marked as failed.
    ASSERT_EQ(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()), 0);
}

// Besides plain sentences there are letters outside ASCII, a text with quotes, a tab and a line
// break that JSON has to escape, and one without any letter.
const QStringList Texts{
    QStringLiteral("The quick brown fox jumps over the lazy dog"),
    QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"),
    QStringLiteral("Le vif renard brun saute par-dessus le chien paresseux"),
    QStringLiteral("¿Dónde está la biblioteca? \"Quoted\"\ttab\nand a second line"),
    QStringLiteral("12345 !!!"),
};

// Every answer is what identify --format jsonl writes for the same text in a
// file, the file left out; a list is those objects in order.
TEST(Server, AnswersAsTheToolDoes)
{
    Server server;
    QTemporaryDir folder;
    QStringList files;
    // One file per text keeps the text with a line break whole. Each QFile closes at the end of
    // its round, so the contents are on disk before the tool runs.
    for (qsizetype i = 0; i < Texts.size(); ++i) {
        files << folder.filePath(QStringLiteral("text%1.txt").arg(i));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Texts[i].toUtf8());
    }
    struct Variant {
        // Put right after the text or the list in the request, hence the leading comma; options
        // says the same on the command line.
        const char *fields;
        QStringList options;
        bool spans = false;  // a list of spans per text
    };
    const Variant variants[] = {
        {"", {}},
        {R"(,"method":"likelihood","alternatives":1)",
         {QStringLiteral("--method"), QStringLiteral("likelihood"), QStringLiteral("--alternatives"), QStringLiteral("1")}},
        {R"(,"only":["eng","frn","czc","spn"],"alternatives":0)",
         {QStringLiteral("--only"), QStringLiteral("eng,frn,czc,spn"), QStringLiteral("--alternatives"), QStringLiteral("0")}},
        {R"(,"ignore":"eng","codes":"iso639-3")",
         {QStringLiteral("--ignore"), QStringLiteral("eng"), QStringLiteral("--codes"), QStringLiteral("iso639-3")}},
        {R"(,"segments":true,"method":"likelihood")",
         {QStringLiteral("--segments"), QStringLiteral("--method"), QStringLiteral("likelihood")}, true},
    };
    for (const Variant &variant : variants) {
        SCOPED_TRACE(variant.fields);
        const ToolRun tool = RunToolProcess(QStringList{QStringLiteral("--db"), server.database(), QStringLiteral("identify"),
                                                        QStringLiteral("--format"), QStringLiteral("jsonl")}
                                            + variant.options + files);
        ASSERT_EQ(tool.status, 0) << qPrintable(tool.error);
        // The tool's lines of each file, the file left out.
        QStringList expected(Texts.size());
        for (const QString &line : tool.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Finds the file a line belongs to by its leading "file" member; i reaches
            // files.size() when there is none.
            qsizetype i = 0;
            while (i < files.size() && !line.startsWith(QStringLiteral("{\"file\":\"%1\",").arg(files[i])))
                ++i;
            ASSERT_LT(i, files.size()) << qPrintable(line);
            // The 11 is the nine characters of {"file":" and the two of ", around the path. For
            // the path a, {"file":"a","language":"eng"} becomes {"language":"eng"}.
            const QString object = '{' + line.mid(files[i].size() + 11);
            // Only with spans may a file have more than one line; these are joined by commas in
            // the tool's order.
            ASSERT_TRUE(variant.spans || expected[i].isEmpty()) << qPrintable(line);
            expected[i] += (expected[i].isEmpty() ? "" : ",") + object;
        }
        QByteArray list = R"({"texts":[)";
        for (qsizetype i = 0; i < Texts.size(); ++i) {
            // The brackets are added once all spans are joined, even around a single one, as the
            // server answers each text with a list here.
            if (variant.spans)
                expected[i] = '[' + expected[i] + ']';
            const Answer answer = Post(server.port(), R"({"text":)" + JsonText(Texts[i]) + variant.fields + '}');
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(QString::fromUtf8(answer.body), expected[i] + '\n');
            list += (i > 0 ? "," : "") + JsonText(Texts[i]);
        }
        const Answer listed = Post(server.port(), list + ']' + variant.fields + '}');
        // The line break ends the whole list, not each object in it.
        EXPECT_EQ(QString::fromUtf8(listed.body), '[' + expected.join(QLatin1Char(',')) + "]\n");
    }
}

// Each status as a client sees it on the wire, the connection's bounds among them.
TEST(Server, RefusesWhatIsWrongOrTooLarge)
{
    // Small bounds, so that short requests are enough to pass them: 1001 bytes, or three texts.
    Server server({QStringLiteral("--max-body"), QStringLiteral("1000"), QStringLiteral("--max-texts"),
                   QStringLiteral("2"), QStringLiteral("--timeout"), QStringLiteral("1")});
    const quint16 port = server.port();
    struct Case {
        const char *name;
        QByteArray request;
        int status;
    };
    // States no body length, so that each case can add its own, a wrong one or none.
    const QByteArray head = "POST /identify HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // "declared too long" sends no body at all: the stated 1001 must be enough for the refusal.
    // "sent too long" is refused although the client is still writing. "never finished" promises
    // 20 bytes and sends 8, so only the timeout can answer it.
    const Case cases[] = {
        {"health", Request("GET", "/health"), 200},
        {"bad JSON", Request("POST", "/identify", "{\"text\""), 400},
        {"unknown field", Request("POST", "/identify", R"({"text":"a","colour":1})"), 400},
        {"too many texts", Request("POST", "/identify", R"({"texts":["a","b","c"]})"), 413},
        {"unknown path", Request("GET", "/identify/more"), 404},
        {"wrong method", Request("DELETE", "/languages"), 405},
        {"declared too long", head + "Content-Length: 1001\r\n\r\n", 413},
        {"sent too long", head + "Content-Length: 200000\r\n\r\n" + QByteArray(200000, 'a'), 413},
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
        {"head too long", head + "X-Long: " + QByteArray(20000, 'a') + "\r\n\r\n", 431},
        {"two lengths", head + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"never finished", head + "Content-Length: 20\r\n\r\n{\"text\":", 408},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own connection, since a refused request may leave unread bytes behind
        // or have its connection closed.
        const Answer answer = Exchange(port, c.request);
        EXPECT_EQ(answer.status, c.status) << answer.head.constData();
        if (c.status != 200) {
            EXPECT_TRUE(QJsonDocument::fromJson(answer.body).object().contains(QLatin1String("error")))
                << answer.body.constData();
        }
    }
    // Bytes that are no HTTP at all end their connection, not the server.
    Exchange(port, "\x16\x03\x01\x02\x00garbage\r\n\r\n");
    EXPECT_EQ(Exchange(port, Request("GET", "/health")).status, 200);

    // One connection answers request after request.
    QTcpSocket kept;
    ASSERT_TRUE(Connect(kept, port));
    for (int i = 0; i < 3; ++i) {
        Send(kept, Request("POST", "/identify", R"({"text":"one more"})"));
        EXPECT_EQ(ReadAnswer(kept).status, 200);
    }
}

TEST(Server, RefusesConnectionsPastTheBound)
{
    Server server({QStringLiteral("--max-connections"), QStringLiteral("1")});
    QTcpSocket first;
    ASSERT_TRUE(Connect(first, server.port()));
    Send(first, Request("GET", "/health"));
    // The answer proves that the server has taken this connection in. Without it, the next one
    // might be first and get the only place.
    ASSERT_EQ(ReadAnswer(first).status, 200);
    EXPECT_EQ(Exchange(server.port(), Request("GET", "/health")).status, 503);
    first.disconnectFromHost();
    first.waitForDisconnected(10000);
    // The place is free again once the server has seen the close.
    const QDeadlineTimer deadline(20000);
    int status = 0;
    // Each try takes up a connection itself, so a 503 may also come from the try before it, whose
    // close the server has not yet seen.
    while (status != 200 && !deadline.hasExpired())
        status = Exchange(server.port(), Request("GET", "/health")).status;
    EXPECT_EQ(status, 200);
}

// A new file is read while requests go on; every one of them is answered, and
// a damaged file leaves the last database in service.
TEST(Server, ReadsTheDatabaseAgainWhenItChanges)
{
    Server server;
    const quint16 port = server.port();
    const int before = LanguagesServed(port);
    // With at least two languages, one can be removed and the new database is still not empty.
    ASSERT_GT(before, 1);

    LanguageDatabase database;
    database.readFile(server.database());
    // One language fewer makes the new file recognisable from outside, by the count that /health
    // gives.
    database.removeLanguage(0);
    ReplaceDatabase(server.database(), database.toXml());

    // The same connection is used throughout, so a reload that dropped open connections would show
    // as failed answers.
    QTcpSocket busy;
    ASSERT_TRUE(Connect(busy, port));
    int answered = 0;
    int failed = 0;
    const QDeadlineTimer deadline(30000);
    // Each round asks for the count on a new connection and then sends one more request on the
    // busy one, until the new database is served.
    while (LanguagesServed(port) != before - 1 && !deadline.hasExpired()) {
        Send(busy, Request("POST", "/identify", R"({"texts":["une phrase en français","a sentence"]})"));
        (ReadAnswer(busy).status == 200 ? answered : failed)++;
    }
    // Asked again because the loop also ends when the deadline runs out.
    EXPECT_EQ(LanguagesServed(port), before - 1);
    // Without this, no failures could simply mean that nothing was sent.
    EXPECT_GT(answered, 0);
    EXPECT_EQ(failed, 0);

    ReplaceDatabase(server.database(), "<Languages><Language");
    // The warning shows that the server has tried the damaged file. Asked before that, the count
    // would be right for the wrong reason.
    EXPECT_FALSE(server.waitForLine(QStringLiteral("warning:")).isEmpty());
    EXPECT_EQ(LanguagesServed(port), before - 1);
}

// SIGTERM: no new connection, but the request half sent is answered before
// the server ends.
TEST(Server, FinishesRequestsInFlightOnSigterm)
{
    // One thread, so that the server has read the half request before it answers the next.
    Server server({QStringLiteral("--jobs"), QStringLiteral("1")});
    const quint16 port = server.port();
    QTcpSocket inFlight;
    ASSERT_TRUE(Connect(inFlight, port));
    const QByteArray request = Request("POST", "/identify", R"({"text":"a request cut in two"})");
    // The head states the full length, so the server has to wait for the last 10 bytes.
    Send(inFlight, request.left(request.size() - 10));
    ASSERT_EQ(Exchange(port, Request("GET", "/health")).status, 200);

    server.process().terminate();
    const QDeadlineTimer deadline(20000);
    bool refused = false;
    // The signal takes effect some time after terminate() returns, so connections are tried until
    // one fails; those that still succeed are dropped unused.
    while (!refused && !deadline.hasExpired()) {
        QTcpSocket late;
        late.connectToHost(QStringLiteral("127.0.0.1"), port);
        refused = !late.waitForConnected(5000);
    }
    EXPECT_TRUE(refused);
    // Sent only after new connections have failed, so this request is completed while the server
    // is already ending.
    Send(inFlight, request.right(10));
    const Answer answer = ReadAnswer(inFlight);
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body.startsWith(R"({"language":)")) << answer.body.constData();
    ASSERT_TRUE(server.process().waitForFinished(20000));
    // The server must end by itself with code 0; a process killed by the signal would count as a
    // crash exit.
    EXPECT_EQ(server.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.process().exitCode(), 0);
}

}  // namespace
