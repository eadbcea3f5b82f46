/*
 * Tests the translate command by starting the built tool as a process and checking its exit
 * status, standard output and standard error. One Apertium server, started before the first test,
 * gives real translations, while EngineServer objects made inside a test play engines that stall,
 * send bad answers or record the request. These answer from this process, so waiting for the tool
 * has to keep the event loop running. The tests share one temporary folder, and a settings file
 * put there for one case is removed after it.
 */
#include "core/database/languagecodes.h"
#include "shared/apertiumserver.h"
#include "shared/engineserver.h"
#include "shared/toolrun.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quendra;

// quendra-cli translate as a script runs it: a real process, a real local
// engine on a free port of 127.0.0.1.
class TestTranslateCommand : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the other slots, and a slot ending in _data fills the
    // table of rows for the slot of the same name.
    void initTestCase();
    void translates_data();
    void translates();
    void failsWithTheReason_data();
    void failsWithTheReason();
    void listHoldsThePairsTheServerLists();
    void webEngineGetsTheScreensForm();
    void hostileAnswerReachesNoTerminal();

private:
    // Runs the tool while this process's event loop keeps serving.
    ToolRun run(const QStringList &arguments, const QByteArray &input = {});

    // Started once in initTestCase and shared, so no test may stop it or change it.
    ApertiumServer m_apertium;
    QTemporaryDir m_folder;
};

void TestTranslateCommand::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_folder.isValid());
    QString why;
    QVERIFY2(m_apertium.start(why), qPrintable(why));
}

ToolRun TestTranslateCommand::run(const QStringList &arguments, const QByteArray &input)
{
    QProcess tool;
    // Connected before the start, so the signal cannot be missed. Its wait() runs the event loop,
    // which the local servers need in order to answer the tool.
    QSignalSpy finished(&tool, &QProcess::finished);
    tool.start(QStringLiteral(QUENDRA_CLI), arguments);
    tool.write(input);
    // Without this the tool would wait for more input; the channel closes once the bytes written
    // so far have gone out.
    tool.closeWriteChannel();
    if (!finished.wait(60000))
        tool.kill();
    // The exit code means something only after a normal exit. A crash is given as -1, which no
    // test expects.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
}

void TestTranslateCommand::translates_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("translation");
    // The text has no line break at its end but the expected output has one: the tool ends its
    // output with a newline.
    QTest::newRow("English to Spanish from a file") << "eng" << "spn" << QByteArray("Good morning") << true
                                                    << QStringLiteral("Buenos días\n");
    QTest::newRow("Esperanto to English from standard input")
        << "esp" << "eng" << QByteArray("Bonan matenon") << false << "Good morning\n";
}

void TestTranslateCommand::translates()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, text);
    QFETCH(bool, fromFile);
    QFETCH(QString, translation);

    QStringList arguments{"translate", "--engine", "Apertium", "--from", from, "--to", to, "--address",
                          m_apertium.address()};
    // With a file, standard input is left empty, so the translation can only come from the file.
    // The file is closed first, so that its bytes are on disk before the tool reads it.
    if (fromFile) {
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("text.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        arguments.append(file.fileName());
    }
    const ToolRun result = run(arguments, fromFile ? QByteArray() : text);
    // Compared before output and status, so that a failing run shows the tool's own message.
    QCOMPARE(result.error, QString());
    QCOMPARE(result.output, translation);
    QCOMPARE(result.status, 0);
}

// The failure column picks the server that the test sets up; an empty one keeps the running
// Apertium. The message is only the start of what is expected, since a port number known only at
// run time may follow. Status 2 stands for a mistake in the command line, 1 for a translation that
// could not be had.
void TestTranslateCommand::failsWithTheReason_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList spanishToItalian{"--engine", "Apertium", "--from", "spn", "--to", "itn"};
    QTest::newRow("no such pair for that engine")
        << "" << QStringList{"--engine", "Apertium", "--from", "eng", "--to", "ger"} << 1
        << "quendra-cli: Apertium has no pair from eng to ger (translate --list shows the pairs)\n";
    QTest::newRow("no target language") << "" << QStringList{"--engine", "Apertium", "--from", "eng"} << 2
                                        << "quendra-cli: --to is needed (or --list)\n";
    QTest::newRow("no such engine") << "" << QStringList{"--engine", "Babel", "--from", "eng", "--to", "ger"} << 2
                                    << "quendra-cli: no engine \"Babel\"";
    QTest::newRow("stopped server") << "stopped" << spanishToItalian << 1
                                    << "quendra-cli: Apertium could not be reached at http://127.0.0.1:";
    // The timeout is the setting of the quendra.ini beside --db.
    QTest::newRow("no answer in time")
        << "silent" << spanishToItalian << 1
        << "quendra-cli: Apertium did not answer at http://127.0.0.1:";
    QTest::newRow("a 100 MB answer") << "oversized" << spanishToItalian << 1
                                     << "quendra-cli: the answer of Apertium at http://127.0.0.1:";
    QTest::newRow("a gzip bomb") << "bomb" << spanishToItalian << 1
                                 << "quendra-cli: the answer of Apertium at http://127.0.0.1:";
    QTest::newRow("a redirect to another port") << "other port" << spanishToItalian << 1
                                                << "quendra-cli: Apertium at http://127.0.0.1:";
    QTest::newRow("an answer cut off") << "truncated" << spanishToItalian << 1
                                       << "quendra-cli: the answer of Apertium at http://127.0.0.1:";
    // "real" matches no branch of the test, so the request goes to the running Apertium, which has
    // no such pair.
    QTest::newRow("a pair the server lacks")
        << "real" << spanishToItalian << 1 << "quendra-cli: Apertium answered without a translation\n";
    QTest::newRow("malformed answer") << "malformed" << spanishToItalian << 1
                                      << "quendra-cli: the answer of Apertium could not be read\n";
}

void TestTranslateCommand::failsWithTheReason()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);

    EngineServer malformed;
    // JSON that stops after the colon: it arrives whole but cannot be parsed.
    malformed.setPage("{\"responseData\": ", "application/json");
    EngineServer hostile;
    EngineServer elsewhere;
    // A good answer, used by most of the refused responses. If the tool accepted one of them it
    // would print "Buon giorno" and the test would fail.
    const QByteArray answer = "{\"responseData\": {\"translatedText\": \"Buon giorno\"}, \"responseStatus\": 200}";
    QString address = m_apertium.address();
    // How each refused answer ends the message.
    const QHash<QString, QString> endings{
        {"silent", " within 0.3 seconds (TimeoutSeconds in quendra.ini)\n"},
        {"oversized", " was refused: it is larger than 16 MB\n"},
        {"bomb", " could not be decoded (a packed body is never unpacked)\n"},
        {"other port", " redirected the request elsewhere, which is not followed\n"},
        {"truncated", " broke off\n"},
    };
    // The keys of endings are just the failures that hostile serves, so the table also decides the
    // address.
    if (endings.contains(failure))
        address = hostile.address();
    if (failure == u"silent") {
        hostile.holdRequests();
        // The file object goes out of scope at the end of this branch, which closes the file and
        // writes it out before the tool starts.
        QFile settings(QDir(m_folder.path()).filePath(QStringLiteral("quendra.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Translation]\nTimeoutSeconds=0.3\n");
    } else if (failure == u"oversized") {
        // The body sent is 17 MiB, just over the limit of 16 MB, while the header announces
        // 100000000 bytes.
        hostile.setResponse("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000000\r\n\r\n"
                            + answer + QByteArray(17 << 20, ' '));
    } else if (failure == u"bomb") {
        // 64 MB of spaces after the answer, packed into some 64 kB.
        hostile.setResponse(EngineServer::Response("200 OK", "Content-Encoding: deflate\r\n",
                                                   qCompress(answer + QByteArray(64 << 20, ' '), 9).sliced(4)));
    } else if (failure == u"other port") {
        elsewhere.setPage(answer, "application/json");
        // A 307 keeps the method and the body, so a client that followed it would send the user's
        // text to the other server.
        hostile.setResponse(EngineServer::Response("307 Temporary Redirect",
                                                   "Location: " + elsewhere.address().toLatin1() + "/translate\r\n", ""));
    } else if (failure == u"truncated") {
        // The JSON is complete, so only the announced length of 1000 bytes shows that the answer
        // broke off.
        hostile.setResponse("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + answer);
    } else if (failure == u"stopped") {
        QString why;
        // An empty address means that none could be had, with the reason in why.
        address = ApertiumServer::StoppedAddress(why);
        QVERIFY2(!address.isEmpty(), qPrintable(why));
    } else if (failure == u"malformed") {
        address = malformed.address();
    }
    // Given only for the silent case, so that the tool finds the quendra.ini written above. It
    // goes before the word translate.
    const QStringList database{"--db", QDir(m_folder.path()).filePath("quendra.xml")};
    const ToolRun result = run((failure == u"silent" ? database : QStringList()) + QStringList{"translate"} + arguments
                                   + QStringList{"--address", address},
                               "Buenos días");
    QVERIFY2(result.error.startsWith(message), qPrintable(result.error));
    // The start and the end are compared separately because the port between them differs from run
    // to run.
    if (endings.contains(failure))
        QVERIFY2(result.error.endsWith(endings[failure]), qPrintable(result.error));
    QCOMPARE(result.output, QString());
    QCOMPARE(result.status, status);
    // Nothing may have reached the target of the redirect. In the other cases the list is empty
    // anyway.
    QVERIFY(elsewhere.requests.isEmpty());
    // The folder outlives this row, so the short timeout is taken out again.
    if (failure == u"silent")
        QVERIFY(QFile::remove(QDir(m_folder.path()).filePath(QStringLiteral("quendra.ini"))));
}

void TestTranslateCommand::listHoldsThePairsTheServerLists()
{
    QNetworkAccessManager manager;
    // The pairs are asked from the server directly, so the expected lines do not come from the
    // tool being tested.
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(m_apertium.address() + QStringLiteral("/listPairs"))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(60000));
    const QJsonArray served = QJsonDocument::fromJson(reply->readAll()).object().value(u"responseData").toArray();
    reply->deleteLater();

    // No address is passed, so the tool lists its pairs without being told of this server.
    const ToolRun list = run({"translate", "--list"});
    QCOMPARE(list.status, 0);
    const QStringList lines = list.output.split(u'\n', Qt::SkipEmptyParts);
    // The database codes of the languages the server names; variants such as
    // eng_US are no language of the database.
    const auto known = [](const QString &isoCode) {
        const auto codes = KnownLanguageCodes();
        return std::any_of(codes.begin(), codes.end(),
                           [&](const LanguageCodes &language) { return isoCode == QLatin1StringView(language.iso639_3.data(), qsizetype(language.iso639_3.size())); });
    };
    // One line for each pair with both languages known: source, tab, target, tab, engine, in the
    // codes of the database.
    QStringList expected;
    for (const QJsonValue &pair : served) {
        const QString source = pair[u"sourceLanguage"].toString();
        const QString target = pair[u"targetLanguage"].toString();
        if (known(source) && known(target))
            expected.append(NativeCode(source, CodeSystem::Iso639_3) + u'\t' + NativeCode(target, CodeSystem::Iso639_3)
                            + QStringLiteral("\tApertium"));
    }
    // Guards the loop below, which would pass without checking anything if the list were empty.
    QCOMPARE(expected.size(), 4);
    // Only these lines must be there; the list may hold others, such as pairs of other engines.
    for (const QString &line : expected)
        QVERIFY2(lines.contains(line), qPrintable(line));
}

void TestTranslateCommand::webEngineGetsTheScreensForm()
{
    EngineServer web;
    // The two spaces in the page come out as one in the output expected below.
    web.setPage("<textarea name=q rows=5>Guten  Morgen</textarea>");
    const ToolRun result = run({"translate", "--engine", "Google Translate", "--from", "eng", "--to", "ger",
                                "--address", web.address()},
                               "Good morning");
    QCOMPARE(result.error, QString());
    QCOMPARE(result.output, QStringLiteral("Guten Morgen\n"));
    QCOMPARE(result.status, 0);
    // Checked before the request is indexed, and it also shows that one translation costs one
    // request.
    QCOMPARE(web.requests.size(), 1);
    QCOMPARE(web.requests[0].requestLine, QByteArray("POST /translate_t HTTP/1.1"));
    // The database codes eng and ger are sent as en|de, and the space of the text as %20.
    QCOMPARE(web.requests[0].body, QByteArray("text=Good%20morning&langpair=en|de&hl=en&ie=Unknown&oe=ASCII"));
}

void TestTranslateCommand::hostileAnswerReachesNoTerminal()
{
    // An engine that answers with what would clear the screen, set the
    // window's title, hide text behind a NUL and a lone CR, and a CSI of C1.
    EngineServer hostile;
    hostile.setPage("{\"responseData\": {\"translatedText\": \"\\u001b[2J\\u001b]0;owned\\u0007Buenos\\u0000 "
                    "d\\u00edas\\r\\u009b31m\\tsi\\r\\nno\\u007f\"}, \"responseStatus\": 200}",
                    "application/json");
    // Started here and not through run(), because the raw bytes are compared and run() decodes
    // them to a QString.
    QProcess tool;
    tool.start(QStringLiteral(QUENDRA_CLI), {"translate", "--engine", "Apertium", "--from", "eng", "--to", "spn",
                                             "--address", hostile.address()});
    tool.write("Good morning");
    tool.closeWriteChannel();
    QSignalSpy finished(&tool, &QProcess::finished);
    QVERIFY(finished.wait(60000));
    const QByteArray output = tool.readAllStandardOutput();
    QCOMPARE(tool.exitCode(), 0);
    // Each control character becomes one U+FFFD, while the tab and the CR LF stay. The lone CR and
    // the C1 character after it therefore give two in a row before "31m", and the harmless rest of
    // each sequence remains as plain text.
    QCOMPARE(output, QStringLiteral("\uFFFD[2J\uFFFD]0;owned\uFFFDBuenos\uFFFD días\uFFFD\uFFFD31m\tsi\r\nno\uFFFD\n").toUtf8());
    // Looks for the bytes ESC, BEL, NUL and DEL themselves. A failure prints the output as hex, so
    // that the test log does not carry them to a terminal.
    for (const char byte : {'\x1b', '\a', '\0', '\x7f'})
        QVERIFY2(!output.contains(byte), output.toHex().constData());
}

// Gives a QCoreApplication, so there is an event loop but no display is needed.
QTEST_GUILESS_MAIN(TestTranslateCommand)
#include "tst_translatecommand.moc"
