/*
 * Drives a TranslationScreen through its widgets and checks which selectors open, which bytes
 * reach the engine and which text and status the user sees. Before a test, a new temporary folder,
 * local EngineServer, quendra.ini, AppContext and screen are made, in that order, since each step
 * uses the ones before it. A typical test sets the server's answer, fills the screen with pickAll,
 * runs start and then compares the screen's texts with the requests the server recorded. The
 * ApertiumServer is shared by the whole run and takes part only in tests that write its address
 * into the settings.
 */
#include "gui/kit/appcontext.h"
#include "gui/kit/progressanimation.h"
#include "gui/translation/translationscreen.h"
#include "network/transfer.h"
#include "shared/apertiumserver.h"
#include "shared/captioncheck.h"
#include "shared/controls.h"
#include "shared/engineserver.h"
#include "shared/interfacelanguagerows.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quendra;

namespace {

// text as a gzip stream: zlib's deflate data that qCompress makes, in gzip's frame.
QByteArray Gzip(const QByteArray &text)
{
    // The usual CRC-32 lookup table: entry i is byte i after eight shift steps, with the constant
    // mixed in whenever a set bit falls out. For i = 128 the first seven steps only shift, down to
    // 1, and the eighth gives 0xEDB88320.
    quint32 table[256];
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    // The register starts with all bits set and is inverted at the end, as gzip demands. For an
    // empty text the loop does nothing and the two steps cancel out to 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : text)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    // Gzip's trailer stores its numbers with the lowest byte first, whatever the machine's own
    // order: 0x01020304 becomes the bytes 04 03 02 01.
    const auto littleEndian = [](quint32 value) {
        QByteArray bytes(4, Qt::Uninitialized);
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (8 * i));
        return bytes;
    };
    // qCompress: a four-byte length, the two-byte zlib header, deflate data, a four-byte check.
    const QByteArray zlib = qCompress(text, 9);
    // The slice starts at 6, past the four length bytes and the two header bytes, and is ten
    // shorter than the input because the four check bytes at the end go too: of 30 bytes, the 20
    // from offset 6 stay. The explicit 10 for the header is needed because it contains zero bytes,
    // at which a plain C string would end.
    return QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10) + zlib.mid(6, zlib.size() - 10)
           + littleEndian(crc) + littleEndian(quint32(text.size()));
}

// One row for the test database. The code goes in as written, and makeScreen derives the row's
// four names from the English one.
struct Language {
    const char *code;
    const char *english;
};

// The languages of most tests, in this document order.
// The languages of the local engine's tests.
const QList<Language> ApertiumLanguages{
    {"eng", "English"}, {"spn", "Spanish"}, {"itn", "Italian"}, {"esp", "Esperanto"},
};

// The order matters: target lists are compared in it, and a prefix such as "ENG " must meet
// English before Shouting. The upper-case "ENG" is there to show that pairs are looked up by exact
// case, and "czc" is a source for which no pair exists.
const QList<Language> StandardLanguages{
    {"eng", "English"}, {"frn", "French"}, {"czc", "Czech"}, {"ger", "German"},
    {"ENG", "Shouting"}, {"dut", "Dutch"}, {"spn", "Spanish"},
};

}  // namespace

// Qt Test runs initTestCase once, then init and cleanup around every test function and every data
// row, so no row sees the screen or server of another. A slot ending in _data fills the table from
// which the slot of the same name fetches its row.
class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stateTable();
    void textChangeRule();
    void targetsFollowTheTableInDatabaseOrder_data();
    void targetsFollowTheTableInDatabaseOrder();
    void enginesFollowThePair_data();
    void enginesFollowThePair();
    void emptyDatabaseStaysAtStageTwo();
    void captionsFitInEveryLanguage_data();
    void captionsFitInEveryLanguage();

    void sendsTheEnginesForm_data();
    void sendsTheEnginesForm();
    void cutsOutTheTranslation_data();
    void cutsOutTheTranslation();
    void failedRunsKeepThePreviousTranslation_data();
    void failedRunsKeepThePreviousTranslation();
    void sameOriginRedirectIsFollowed();
    void statusIsInTheInterfaceLanguage_data();
    void statusIsInTheInterfaceLanguage();
    void secondStartSendsNothing();
    void engineChangedDuringRequestKeepsItsMarker();
    void closingDuringRequestAbortsIt();
    void destroyingDuringRequestIsSafe();
    void loadEmptiesBothTexts();
    void statusLineTakesNoRoomOfItsOwn_data();
    void statusLineTakesNoRoomOfItsOwn();

    void apertiumTranslates_data();
    void apertiumTranslates();
    void apertiumRunsFail_data();
    void apertiumRunsFail();
    void apertiumAnswersARealServerDoesNotGive_data();
    void apertiumAnswersARealServerDoesNotGive();

private:
    void makeScreen(const QList<Language> &languages = StandardLanguages);
    // quendra.ini with both engines at the local server unless googleAddress says otherwise.
    void writeSettings(const QByteArray &googleAddress = {}, const QByteArray &extra = {});
    // Picks the entry whose text begins with prefix, as a user would.
    void pick(QComboBox *selector, const QString &prefix);
    void pickAll(const QString &text, const QString &source, const QString &target, const QString &engine);
    // Presses Start and, while the request runs, calls during once.
    void start(const std::function<void()> &during = {});

    // Looks the widget up by object name at each call instead of keeping a pointer, so the
    // accessors below stay right after makeScreen has replaced the screen. They must not be used
    // once m_screen has been reset.
    template <typename T> T *control(const char *name) const
    {
        return ControlByName<T>(*m_screen, QString::fromLatin1(name));
    }
    QPlainTextEdit *sourceText() const { return control<QPlainTextEdit>("txtSourceText"); }
    QPlainTextEdit *targetText() const { return control<QPlainTextEdit>("txtTargetText"); }
    QComboBox *sourceLanguage() const { return control<QComboBox>("cmbSourceLanguage"); }
    QComboBox *targetLanguage() const { return control<QComboBox>("cmbTargetLanguage"); }
    QComboBox *engine() const { return control<QComboBox>("cmbEngine"); }
    QPushButton *startButton() const { return control<QPushButton>("cmdStart"); }
    QWidget *animation() const { return control<QWidget>("anmInProgress"); }
    QLabel *startStatus() const { return control<QLabel>("lblStartText"); }

    // These four depend on each other from the bottom up: the screen works on the context, and the
    // context points at the folder. Members are destroyed in reverse order of declaration, which
    // takes the screen down first, as cleanup does by hand.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<EngineServer> m_server;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TranslationScreen> m_screen;
    // Started once in initTestCase and kept for the whole run, unlike the objects above, which are
    // made anew for each test.
    ApertiumServer m_apertium;
    // The CodePage that writeSettings puts into the file. It belongs to the test object and init
    // does not touch it, so a value set by a test also goes into the files written after it.
    QByteArray m_codePage = "1250";
    // Modification time given to the last settings file. It is invalid until the first write and
    // lives on between tests, so the times keep rising through the whole run.
    QDateTime m_settingsTime;
};

void TestTranslation::initTestCase()
{
    // The local engine is reached directly, whatever proxy the environment names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QString why;
    // When initTestCase fails, Qt Test runs none of the test functions, so a server that does not
    // start ends the run here with its reason instead of failing test by test.
    QVERIFY2(m_apertium.start(why), qPrintable(why));
}

// The order is fixed: writeSettings needs the folder for the file and the running server for its
// address, and the screen is built when both are in place.
void TestTranslation::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_server = std::make_unique<EngineServer>();
    writeSettings();
    makeScreen();
}

// Takes things down in the opposite order of init: the screen goes while its context still exists,
// and the server goes after the screen that may have a connection to it. Resetting an empty
// pointer does nothing, so a test may drop its screen itself.
void TestTranslation::cleanup()
{
    m_screen.reset();
    m_context.reset();
    m_server.reset();
    m_folder.reset();
}

// Replaces the whole file, so a setting given through extra in one call is gone after the next,
// and a call without arguments restores the plain state. Tests call it while the screen already
// exists and expect the next run to follow the new file.
void TestTranslation::writeSettings(const QByteArray &googleAddress, const QByteArray &extra)
{
    QFile file(QDir(m_folder->path()).filePath(QStringLiteral("quendra.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray address = m_server->address().toLatin1();
    // An empty googleAddress stands for the local server, while SysTran always points there. The
    // extra lines follow in the same [Translation] section and must bring their own line ends, as
    // in "TimeoutSeconds=0.3\n".
    file.write("[Translation]\nGoogleTranslateAddress=" + (googleAddress.isEmpty() ? address : googleAddress)
               + "\nSysTranAddress=" + address + "\nCodePage=" + m_codePage + "\n" + extra);
    // Qt rereads a settings file only when its size or modification time has
    // changed, and a test rewrites it within the same millisecond: each
    // version gets a later time of its own, as an edit by hand would.
    QVERIFY(file.flush());
    // The first file gets the current time T, the following ones T+1 s, T+2 s and so on, even when
    // they are written within one millisecond. The stamps may therefore run ahead of the clock.
    m_settingsTime = m_settingsTime.isValid() ? m_settingsTime.addSecs(1) : QDateTime::currentDateTimeUtc();
    // Set after the flush and while the file is still open: setFileTime needs an open file, and
    // data still in the buffer would move the time again when written.
    QVERIFY(file.setFileTime(m_settingsTime, QFileDevice::FileModificationTime));
}

// Builds a new context and screen over the current folder, so a test can swap in other languages
// after init has made the standard ones. Text and choices of the former screen are lost, so a test
// that needs an old translation sets it afterwards.
void TestTranslation::makeScreen(const QList<Language> &languages)
{
    // The former screen holds a reference to the former context and has to go before the next line
    // replaces that context.
    m_screen.reset();
    m_context = std::make_unique<AppContext>();
    // Both folders are the temporary one, where writeSettings puts quendra.ini and where the
    // status line test copies its animation clip.
    m_context->programFolder = m_folder->path();
    m_context->dataFolder = m_folder->path();
    m_context->interfaceLanguage = QStringLiteral("eng");
    for (const Language &language : languages) {
        const QString english = QString::fromLatin1(language.english);
        // Rows are appended in list order, and that is the database order the target lists are
        // checked against. The suffixes " (cs)" and " (eo)" keep two of the names apart from the
        // English one, which fills the other two places.
        m_context->database.appendLanguage(
            {QString::fromLatin1(language.code), english, english + QStringLiteral(" (cs)"), english,
             english + QStringLiteral(" (eo)")});
    }
    // The screen gets no parent, so m_screen is its sole owner.
    m_screen = std::make_unique<TranslationScreen>(*m_context, nullptr);
    m_screen->load();
    m_screen->activate();
}

// Takes the first entry that matches, so a prefix must be long enough to tell entries apart; "ENG
// " finds "ENG English" and never gets to "ENG Shouting". Without a match the test fails and the
// selector keeps its choice. Picking the entry that is already current emits no index change.
void TestTranslation::pick(QComboBox *selector, const QString &prefix)
{
    for (int i = 0; i < selector->count(); ++i) {
        if (selector->itemText(i).startsWith(prefix)) {
            selector->setCurrentIndex(i);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no entry %1 in %2").arg(prefix, selector->objectName())));
}

// Goes through the screen in the one order that works: the text opens the source selector, the
// source fills the targets, and the target fills the engines. The space added to the codes makes
// "GER" match as a whole code in "GER German". Engine entries are bare names and need no space.
void TestTranslation::pickAll(const QString &text, const QString &source, const QString &target,
                              const QString &engineName)
{
    sourceText()->setPlainText(text);
    pick(sourceLanguage(), source + u' ');
    pick(targetLanguage(), target + u' ');
    pick(engine(), engineName);
    QVERIFY(startButton()->isEnabled());
}

// Carries one run from the click to runEnded and fails unless the signal comes exactly once. When
// during is given, the request must still be open after the click, so callers tell the server to
// hold requests first and release them inside during.
void TestTranslation::start(const std::function<void()> &during)
{
    // The spy has to exist before the click, or a run that ends at once would go uncounted.
    QSignalSpy ended(m_screen.get(), &TranslationScreen::runEnded);
    startButton()->click();
    if (during) {
        QVERIFY(m_screen->isTranslating());
        during();
    }
    // A run may already have ended during the click or inside during. Waiting then would be for a
    // second signal that does not come, and would last the full 60 seconds.
    if (ended.isEmpty())
        QVERIFY(ended.wait(60000));
    QCOMPARE(ended.size(), 1);
    QVERIFY(!m_screen->isTranslating());
    QVERIFY(animation()->isHidden());
}

// Enabled and chosen, stage by stage: source, target, engine, start, target text.
#define QCOMPARE_STATE(sourceOn, targetOn, engineOn, startOn)                                                          \
    do {                                                                                                               \
        QCOMPARE(sourceLanguage()->isEnabled(), sourceOn);                                                             \
        QCOMPARE(targetLanguage()->isEnabled(), targetOn);                                                             \
        QCOMPARE(engine()->isEnabled(), engineOn);                                                                     \
        QCOMPARE(startButton()->isEnabled(), startOn);                                                                 \
        if (!(sourceOn))                                                                                               \
            QCOMPARE(sourceLanguage()->currentIndex(), -1);                                                            \
        if (!(targetOn))                                                                                               \
            QCOMPARE(targetLanguage()->currentIndex(), -1);                                                            \
        if (!(engineOn))                                                                                               \
            QCOMPARE(engine()->currentIndex(), -1);                                                                    \
    } while (false)

// Walks one screen through its stages, each step building on the state the last one left: no text,
// source open, target open, engine open, Start enabled. The steps cannot be reordered or run
// alone. The macro also demands that a selector that is switched off has nothing chosen.
void TestTranslation::stateTable()
{
    // Loading: stage 1, nothing chosen, only the source selector filled.
    QCOMPARE_STATE(false, false, false, false);
    QVERIFY(!targetText()->isEnabled());
    QVERIFY(targetText()->toPlainText().isEmpty());
    QCOMPARE(sourceLanguage()->count(), StandardLanguages.size());
    // Entries show the code in capitals before the name, so "eng" appears as "ENG English". This
    // is the form that the prefixes given to pick rely on.
    QCOMPARE(sourceLanguage()->itemText(0), QStringLiteral("ENG English"));
    QCOMPARE(targetLanguage()->count(), 0);
    QCOMPARE(engine()->count(), 0);

    sourceText()->setPlainText(QStringLiteral("Good morning"));
    QCOMPARE_STATE(true, false, false, false);
    // Opening a selector chooses nothing in it; the user has to pick each stage himself, and the
    // same is checked for target and engine below.
    QCOMPARE(sourceLanguage()->currentIndex(), -1);

    pick(sourceLanguage(), QStringLiteral("ENG English"));
    QCOMPARE_STATE(true, true, false, false);
    QCOMPARE(targetLanguage()->currentIndex(), -1);

    pick(targetLanguage(), QStringLiteral("GER "));
    QCOMPARE_STATE(true, true, true, false);
    QCOMPARE(engine()->currentIndex(), -1);
    QVERIFY(!targetText()->isEnabled());

    pick(engine(), QStringLiteral("SysTran"));
    QCOMPARE_STATE(true, true, true, true);

    // A run, then a new source: targets rebuilt, later choices cleared, the translation kept.
    m_server->setPage("<textarea name=\"translation\" x>Guten Morgen</textarea>");
    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));
    QVERIFY(targetText()->isEnabled());
    QCOMPARE_STATE(true, true, true, true);

    pick(sourceLanguage(), QStringLiteral("FRN "));
    QCOMPARE_STATE(true, true, false, false);
    // French is missing as the source itself, Czech because no pair leads to it, and the
    // upper-case ENG because its code matches no pair. The four left keep their database order.
    QCOMPARE(EntriesOf(*targetLanguage()), QStringList({"ENG English", "GER German", "DUT Dutch", "SPN Spanish"}));
    QVERIFY(!targetText()->isEnabled());
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));

    pick(targetLanguage(), QStringLiteral("DUT "));
    pick(engine(), QStringLiteral("SysTran"));
    QCOMPARE_STATE(true, true, true, true);

    // Emptying the text after a failed run: nothing to start, the stale status
    // gone, every choice kept for the next text.
    m_server->setPage("<p>Busy</p>");
    // The page has no marker, so this run fails and leaves a status text for the next step to
    // clear.
    start();
    QVERIFY(!startStatus()->text().isEmpty());
    sourceText()->clear();
    QCOMPARE_STATE(true, true, true, false);
    QVERIFY(startStatus()->text().isEmpty());
    QCOMPARE(sourceLanguage()->currentText().left(4), QStringLiteral("FRN "));
    QCOMPARE(targetLanguage()->currentText().left(4), QStringLiteral("DUT "));
    QCOMPARE(engine()->currentText(), QStringLiteral("SysTran"));
    // The four targets built for French are still there, so emptying the text neither clears nor
    // rebuilds the lists.
    QCOMPARE(targetLanguage()->count(), 4);

    // Typing again: ready to start with the same choices.
    sourceText()->setPlainText(QStringLiteral("Bonjour"));
    QCOMPARE_STATE(true, true, true, true);
    QCOMPARE(engine()->currentText(), QStringLiteral("SysTran"));
}

// What counts for the stage is whether there is text, not what it says. Choices made for "Hi" must
// survive both an added line and a complete replacement by "X".
void TestTranslation::textChangeRule()
{
    sourceText()->setPlainText(QStringLiteral("Hi"));
    pick(sourceLanguage(), QStringLiteral("ENG "));
    pick(targetLanguage(), QStringLiteral("DUT "));
    pick(engine(), QStringLiteral("SysTran"));

    // Editing a text that stays non-empty changes none of the choices.
    sourceText()->appendPlainText(QStringLiteral("there"));
    sourceText()->setPlainText(QStringLiteral("X"));
    QCOMPARE_STATE(true, true, true, true);
    QCOMPARE(engine()->currentText(), QStringLiteral("SysTran"));

    // Re-picking the chosen engine or target leaves the stage as it is.
    pick(engine(), QStringLiteral("SysTran"));
    QCOMPARE_STATE(true, true, true, true);
}

void TestTranslation::targetsFollowTheTableInDatabaseOrder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("targets");

    QTest::newRow("English: French, German, Dutch, Spanish in database order")
        << "ENG English" << QStringList{"FRN French", "GER German", "DUT Dutch", "SPN Spanish"};
    QTest::newRow("German: English and French") << "GER German" << QStringList{"ENG English", "FRN French"};
    QTest::newRow("Dutch: English and French") << "DUT Dutch" << QStringList{"ENG English", "FRN French"};
    QTest::newRow("no record for czc") << "CZC Czech" << QStringList{};
    // The entry looks like English in its code, since the selector shows capitals for both, but
    // its stored code is "ENG" and the pairs know "eng". The full entry text is needed to pick it,
    // as "ENG " alone would stop at English.
    QTest::newRow("upper-case ENG matches nothing") << "ENG Shouting" << QStringList{};
}

void TestTranslation::targetsFollowTheTableInDatabaseOrder()
{
    QFETCH(QString, source);
    QFETCH(QStringList, targets);

    sourceText()->setPlainText(QStringLiteral("text"));
    pick(sourceLanguage(), source);
    QCOMPARE(EntriesOf(*targetLanguage()), targets);
    // The list may be filled or empty; in both cases nothing is chosen in it, and the user has to
    // act before the engines open.
    QCOMPARE(targetLanguage()->currentIndex(), -1);
    // Without a target to pick the screen stays at stage 3.
    QCOMPARE_STATE(true, true, false, false);
}

// The engines offered depend on the pair alone. Apertium is listed although these settings hold no
// ApertiumAddress, so a missing address shows up when a run is started and not in the list.
void TestTranslation::enginesFollowThePair_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("engines");

    QTest::newRow("English to German: both, Google first") << "ENG English" << "GER " << QStringList{"Google Translate", "SysTran"};
    // Since Google Translate is not offered for Dutch, a row or test that translates into Dutch
    // has to pick SysTran.
    QTest::newRow("English to Dutch: SysTran alone") << "ENG English" << "DUT " << QStringList{"SysTran"};
    QTest::newRow("French to Spanish: SysTran and Apertium") << "FRN " << "SPN " << QStringList{"SysTran", "Apertium"};
    QTest::newRow("English to Spanish: all three, Apertium last")
        << "ENG English" << "SPN " << QStringList{"Google Translate", "SysTran", "Apertium"};
    QTest::newRow("French to German: both") << "FRN " << "GER " << QStringList{"Google Translate", "SysTran"};
}

void TestTranslation::enginesFollowThePair()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QStringList, engines);

    sourceText()->setPlainText(QStringLiteral("text"));
    pick(sourceLanguage(), source);
    pick(targetLanguage(), target);
    QCOMPARE(EntriesOf(*engine()), engines);
    QCOMPARE(engine()->currentIndex(), -1);
    QCOMPARE_STATE(true, true, true, false);
}

void TestTranslation::emptyDatabaseStaysAtStageTwo()
{
    // The braces pass an empty list; a call without an argument would take StandardLanguages. Text
    // still opens the source selector, but with no entry to pick the screen cannot go further.
    makeScreen({});
    QCOMPARE(sourceLanguage()->count(), 0);
    sourceText()->setPlainText(QStringLiteral("text"));
    QCOMPARE_STATE(true, false, false, false);
}

void TestTranslation::captionsFitInEveryLanguage_data()
{
    AddInterfaceLanguageRows();
}

void TestTranslation::captionsFitInEveryLanguage()
{
    QFETCH(QString, interfaceLanguage);
    m_context->interfaceLanguage = interfaceLanguage;
    // The screen was built in English, and activate brings its captions into the language just
    // set. The window must then be exposed before measuring, because the layout gives the controls
    // their real sizes only when shown.
    m_screen->activate();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));

    VerifyCaptions(*m_screen, interfaceLanguage, true);
}

void TestTranslation::sendsTheEnginesForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("codePage");

    // These rows pin the form byte for byte, including the order of its fields. Spaces go out as
    // %20 and not as a plus sign, the bar between the languages stays unescaped, and the database
    // codes "eng" and "ger" become "en" and "de".
    QTest::newRow("Google Translate") << "Good morning" << "GER" << "Google Translate"
                                      << QByteArray("POST /translate_t HTTP/1.1")
                                      << QByteArray("text=Good%20morning&langpair=en|de&hl=en&ie=Unknown&oe=ASCII")
                                      << QByteArray("1250");
    QTest::newRow("SysTran") << "Hi" << "DUT" << "SysTran" << QByteArray("POST /systran/box HTTP/1.1")
                             << QByteArray("systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=Hi"
                                           "&systran_lp=en_nl")
                             << QByteArray("1250");
    // In code page 1250 the letter ý is the byte FD and ř is F8, hence %FD and %F8. Both line
    // feeds of the text turn into %0D%0A, including the one at the very end.
    QTest::newRow("Czech letters in code page 1250, line breaks as CR LF")
        << QString::fromUtf8("Dobrý den,\nř\n") << "GER" << "SysTran" << QByteArray("POST /systran/box HTTP/1.1")
        << QByteArray("systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=Dobr%FD%20den%2C%0D%0A%F8%0D%0A"
                      "&systran_lp=en_de")
        << QByteArray("1250");
    // The setting asks for 1252, which has no ř, so the text is sent in 1250 instead. The ý would
    // be FD in either page; it is the %F8 for ř that shows the switch.
    QTest::newRow("Czech letters that 1252 lacks go in 1250")
        << QString::fromUtf8("Dobrý den, ř") << "GER" << "SysTran" << QByteArray("POST /systran/box HTTP/1.1")
        << QByteArray("systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=Dobr%FD%20den%2C%20%F8"
                      "&systran_lp=en_de")
        << QByteArray("1252");
    // In 1252 ö is F6 and å is E5. Code page 1250 has no å, so %E5 shows that the configured page
    // was kept.
    QTest::newRow("text that 1252 holds stays in 1252")
        << QString::fromUtf8("Smörgåsbord") << "GER" << "SysTran" << QByteArray("POST /systran/box HTTP/1.1")
        << QByteArray("systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=Sm%F6rg%E5sbord"
                      "&systran_lp=en_de")
        << QByteArray("1252");
}

void TestTranslation::sendsTheEnginesForm()
{
    QFETCH(QString, text);
    QFETCH(QString, target);
    QFETCH(QString, engineName);
    QFETCH(QByteArray, requestLine);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, codePage);

    // The file has to be rewritten after the member changes, because init already wrote it with
    // the former code page.
    m_codePage = codePage;
    writeSettings();

    // The page holds no translation, so the run ends with a status text. That does not matter
    // here, as the test looks at the request alone.
    m_server->setPage("<html></html>");
    pickAll(text, QStringLiteral("ENG"), target, engineName);
    start();

    QCOMPARE(m_server->requests.size(), 1);
    const ReceivedRequest &request = m_server->requests.first();
    QCOMPARE(request.requestLine, requestLine);
    QCOMPARE(request.body, body);
    // Comparing with a list of one value also shows that the header was sent exactly once.
    QCOMPARE(request.headerValues("User-Agent"),
             QByteArrayList{"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461)"});
    // Qt's HTTP layer sends its own transport headers and a form Content-Type
    // with every POST; nothing else may appear.
    const QByteArrayList transport{"Host", "Content-Length", "Connection", "Accept-Encoding", "Accept-Language",
                                   "Content-Type", "User-Agent"};
    for (const auto &[name, value] : request.headers)
        QVERIFY2(transport.contains(name), name.constData());
    QCOMPARE(request.headerValues("Content-Type"), QByteArrayList{"application/x-www-form-urlencoded"});
}

void TestTranslation::cutsOutTheTranslation_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("translation");
    // Builds a complete HTTP answer whose Content-Length is taken from the body. A row with
    // cut-off markup is thus still an answer received in full, and what fails is the search in it
    // and not the transfer.
    const auto page = [](const QByteArray &status, const QByteArray &headers, const QByteArray &body) {
        return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n\r\n" + body;
    };
    const QByteArray html = "Content-Type: text/html\r\n";

    QTest::newRow("spaces collapse") << "Google Translate"
                                     << page("200 OK", html, "<textarea name=q rows=5 wrap=soft>Guten  Morgen</textarea>")
                                     << "Guten Morgen";
    QTest::newRow("SysTran quoted marker") << "SysTran"
                                           << page("200 OK", html, "<textarea name=\"translation\" r=1>Hallo</textarea>")
                                           << "Hallo";
    QTest::newRow("SysTran marker without quotes: old text stays")
        << "SysTran" << page("200 OK", html, "<textarea name=translation r=1>Hallo</textarea>") << "previous";
    QTest::newRow("marker in capitals: old text stays")
        << "SysTran" << page("200 OK", html, "<TEXTAREA NAME=\"translation\" r=1>Hallo</TEXTAREA>") << "previous";
    // The text runs from the end of the first marked tag to the first end tag after it. The stray
    // "x" and the second textarea with "two" are never reached.
    QTest::newRow("first marker and first end tag")
        << "Google Translate"
        << page("200 OK", html, "<textarea name=q a>one</textarea>x</textarea><textarea name=q b>two</textarea>")
        << "one";
    // An empty text between marker and end tag counts as a translation and replaces the old one,
    // unlike a missing marker, which leaves "previous" in place.
    QTest::newRow("empty translation") << "Google Translate"
                                       << page("200 OK", html, "<textarea name=q rows=5></textarea>") << "";
    QTest::newRow("no marker: old text stays") << "Google Translate" << page("200 OK", html, "<p>Busy</p>")
                                               << "previous";
    QTest::newRow("no end tag: old text stays") << "Google Translate"
                                                << page("200 OK", html, "<textarea name=q >cut") << "previous";
    QTest::newRow("tags shown as text") << "Google Translate"
                                        << page("200 OK", html,
                                                "<textarea name=q ><script>alert(1)</script><img src=x></textarea>")
                                        << "<script>alert(1)</script><img src=x>";
    // For the two web engines the HTTP status does not decide; if the marker is found, the text is
    // taken. The Apertium rows further down expect the opposite.
    QTest::newRow("an error page is searched like any other")
        << "Google Translate" << page("500 Internal Server Error", html, "<textarea name=q >still</textarea>")
        << "still";
    // In windows-1250 the bytes F8, ED and 9A are ř, í and š, so the result is right only if the
    // charset named in the header is used.
    QTest::newRow("charset of the answer") << "Google Translate"
                                           << page("200 OK", "Content-Type: text/html; charset=windows-1250\r\n",
                                                   "<textarea name=q >P\xF8\xEDli\x9A</textarea>")
                                           << QString::fromUtf8("Příliš");
    // C3 BC is ü and C3 9F is ß in UTF-8, which is assumed when the header names no charset. The
    // literal is split before the "e" because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it.
    QTest::newRow("UTF-8 without a charset") << "Google Translate"
                                             << page("200 OK", html, "<textarea name=q >Gr\xC3\xBC\xC3\x9F" "e</textarea>")
                                             << QString::fromUtf8("Grüße");
    // Chunk sizes are hexadecimal: 10 is the 16 bytes of "<textarea name=q", d the 13 bytes of "
    // >Guten Tag</", and 9 the length of "textarea>". Marker and end tag are both split between
    // chunks, so the search has to work on the joined body.
    QTest::newRow("chunked answer") << "Google Translate"
                                    << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                                  "10\r\n<textarea name=q\r\n"
                                                  "d\r\n >Guten Tag</\r\n"
                                                  "9\r\ntextarea>\r\n0\r\n\r\n")
                                    << "Guten Tag";
}

void TestTranslation::cutsOutTheTranslation()
{
    QFETCH(QString, engineName);
    QFETCH(QByteArray, response);
    QFETCH(QString, translation);

    // A known old text is put in first; rows whose answer yields no translation expect to find
    // "previous" again.
    targetText()->setPlainText(QStringLiteral("previous"));
    m_server->setResponse(response);
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"), engineName);
    start();
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(targetText()->toPlainText(), translation);
    // The target text is enabled after every finished run, even when it still shows the old
    // translation.
    QVERIFY(targetText()->isEnabled());
}

void TestTranslation::failedRunsKeepThePreviousTranslation_data()
{
    // The failure column is a key: the test below compares it with its branches to set up the
    // server or the settings. A new row needs a branch of its own, or the run simply succeeds with
    // the page of the first run.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("status");
    // With what the user can do about it.
    const QString unreachable = QStringLiteral(
        "The engine could not be reached. The two web services may no longer answer; the local engine Apertium "
        "(scripts/translation-server.sh) translates without them.");
    const QString redirected = QStringLiteral("The engine redirected the request elsewhere.");
    const QString undecodable = QStringLiteral("The engine's answer could not be decoded.");
    QTest::newRow("connection refused") << "refused" << unreachable;
    QTest::newRow("server never answers") << "silent" << QStringLiteral("The engine did not answer in time.");
    QTest::newRow("answer larger than 16 MiB") << "oversized" << QStringLiteral("The engine's answer was too large.");
    QTest::newRow("connection closed mid-answer") << "truncated" << QStringLiteral("The engine's answer broke off.");
    QTest::newRow("unusable address setting") << "address" << unreachable;
    // A packed body is never asked for, so never unpacked.
    QTest::newRow("compression bomb") << "bomb" << undecodable;
    QTest::newRow("body that is no gzip") << "bad gzip" << undecodable;
    QTest::newRow("redirect to another port") << "other port" << redirected;
    QTest::newRow("redirect to another host name") << "other host" << redirected;
    QTest::newRow("redirect to https") << "other scheme" << redirected;
    QTest::newRow("page without the marker") << "no marker" << "The engine answered without a translation.";
}

void TestTranslation::failedRunsKeepThePreviousTranslation()
{
    QFETCH(QString, failure);
    QFETCH(QString, status);

    // A first run that succeeds.
    m_server->setPage("<textarea name=q >Guten Morgen</textarea>");
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    // The first run leaves a real translation on the screen and an empty status, so the second can
    // show that the one is kept and the other is filled.
    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));
    QVERIFY(startStatus()->text().isEmpty());

    // A complete page with a wrong translation. Most failures below send it in some form, so an
    // answer accepted by mistake would show as "Falsch" in the target text.
    const QByteArray marker = "<textarea name=q >Falsch</textarea>";
    const QByteArray gzip = "Content-Type: text/html\r\nContent-Encoding: gzip\r\n";
    // A second server on a port of its own. It would answer with the wrong translation and must
    // not receive a single request.
    EngineServer elsewhere;
    elsewhere.setPage(marker);
    // Status 307 asks for the same POST to be repeated at the new address, so following it would
    // send the user's text there.
    const auto redirect = [](const QByteArray &location) {
        return EngineServer::Response("307 Temporary Redirect", "Location: " + location + "\r\n", "");
    };
    if (failure == u"refused") {
        // Listening for a moment yields a free port number; once the socket is closed nothing
        // answers there, and a connection to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QByteArray address = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        writeSettings(address);
    } else if (failure == u"silent") {
        m_server->holdRequests();
        // The short limit ends the held request after 0.3 seconds, so the test does not have to
        // wait for the normal timeout.
        writeSettings({}, "TimeoutSeconds=0.3\n");
    } else if (failure == u"oversized") {
        QByteArray body = marker;
        // The spaces alone fill the limit, and the 35 bytes of the marker in front go beyond it.
        // Since the translation stands at the very start, a reader that merely cut the answer at
        // the limit would still find it.
        body.append(Transfer::MaxAnswerSize, ' ');
        m_server->setPage(body);
    } else if (failure == u"truncated") {
        // Announces 1000 bytes, sends the 35 of the marker and closes. The translation is there in
        // full, yet the answer has to be refused because its end never came.
        m_server->setResponse("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + marker);
    } else if (failure == u"address") {
        writeSettings("ftp://127.0.0.1");
    } else if (failure == u"bomb") {
        // Far more than Qt inflates without a word, yet its first part a page.
        m_server->setResponse(EngineServer::Response("200 OK", gzip, Gzip(marker + QByteArray(64 << 20, ' '))));
    } else if (failure == u"bad gzip") {
        // The header promises gzip but the body is plain text, and it must not be searched as if
        // it were a normal page.
        m_server->setResponse(EngineServer::Response("200 OK", gzip, marker));
    } else if (failure == u"other port") {
        m_server->setResponse(redirect(elsewhere.address().toLatin1() + "/translate_t"));
    } else if (failure == u"other host") {
        m_server->setResponse(redirect("http://localhost:" + QByteArray::number(m_server->port()) + "/translate_t"));
    } else if (failure == u"other scheme") {
        m_server->setResponse(redirect("https://127.0.0.1:" + QByteArray::number(m_server->port()) + "/translate_t"));
    } else if (failure == u"no marker") {
        m_server->setPage("<p>Busy</p>");
    }
    // The first run has already left one request in the list, so the checks below compare with
    // this count. A redirect run raises it from 1 to 2, for the original POST, while the ftp
    // address leaves it at 1 because nothing is sent.
    const qsizetype requestsBefore = m_server->requests.size();

    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));
    QVERIFY(targetText()->isEnabled());
    QCOMPARE(startButton()->isEnabled(), true);
    QCOMPARE(startStatus()->text(), status);
    QCOMPARE(elsewhere.requests.size(), 0);
    if (failure == u"address")
        QCOMPARE(m_server->requests.size(), requestsBefore);
    if (failure.startsWith(u"other "))
        QCOMPARE(m_server->requests.size(), requestsBefore + 1);

    // The next run that succeeds says nothing.
    writeSettings();
    // Releases the request left over from the silent row; the run below then gets its answer
    // without another release. The settings were restored first, so that the short timeout and the
    // changed addresses no longer apply.
    m_server->answerHeld();
    m_server->setPage("<textarea name=q >Guten Tag</textarea>");
    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Tag"));
    QVERIFY(startStatus()->text().isEmpty());
}

void TestTranslation::sameOriginRedirectIsFollowed()
{
    // The two answers are given out in turn, one for each request. The location is a bare path, so
    // scheme, host and port stay the same, and this redirect may be followed, again as a POST.
    m_server->setResponses({EngineServer::Response("307 Temporary Redirect", "Location: /moved\r\n", ""),
                            EngineServer::Response("200 OK", "", "<textarea name=q >Guten Morgen</textarea>")});
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));
    QCOMPARE(m_server->requests.size(), 2);
    QCOMPARE(m_server->requests[1].requestLine, QByteArray("POST /moved HTTP/1.1"));
}

void TestTranslation::statusIsInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("status");
    QTest::newRow("Czech") << "czc" << QStringLiteral("Překladač odpověděl bez překladu.");
    QTest::newRow("English") << "eng" << QStringLiteral("The engine answered without a translation.");
    QTest::newRow("Esperanto") << "esp" << QStringLiteral("La tradukilo respondis sen traduko.");
}

void TestTranslation::statusIsInTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, status);
    // The screen was loaded in English by init; it is loaded again so that the run takes place
    // under the new language.
    m_context->interfaceLanguage = language;
    m_screen->load();
    m_server->setPage("<p>Busy</p>");
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    start();
    QCOMPARE(startStatus()->text(), status);
    // With plain text set, the label shows markup characters as they are instead of interpreting
    // them.
    QCOMPARE(startStatus()->textFormat(), Qt::PlainText);
    // The next run starts without it; loading empties it too.
    m_server->holdRequests();
    startButton()->click();
    QVERIFY(m_screen->isTranslating());
    QVERIFY(startStatus()->text().isEmpty());
    // Leaves the screen while its request is still held, so that load then starts from an
    // interrupted run.
    m_screen->done(0);
    m_screen->load();
    QVERIFY(startStatus()->text().isEmpty());
}

void TestTranslation::secondStartSendsNothing()
{
    m_server->setPage("<textarea name=q >Guten Morgen</textarea>");
    // Holding has to be set before Start; otherwise the answer could end the run before the second
    // click.
    m_server->holdRequests();
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    start([this] {
        // The screen stays usable while it waits; a second start sends nothing.
        QTRY_COMPARE(m_server->requests.size(), 1);
        // The button stays enabled during a run, so it is the screen's handling of the click that
        // keeps a second request from going out.
        QVERIFY(startButton()->isEnabled());
        startButton()->click();
        // A second request would reach the server only through the event loop; without this pause
        // the count would be checked too early to see it.
        QTest::qWait(50);
        QCOMPARE(m_server->requests.size(), 1);
        m_server->answerHeld();
    });
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));
}

void TestTranslation::engineChangedDuringRequestKeepsItsMarker()
{
    // The page contains the markers of both engines with different texts, so the result tells
    // which marker was searched for.
    m_server->setPage("<textarea name=\"translation\" >from SysTran</textarea><textarea name=q >from Google</textarea>");
    m_server->holdRequests();
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    start([this] {
        QTRY_COMPARE(m_server->requests.size(), 1);
        // The selector moves to SysTran while Google's answer is pending. The run must keep the
        // engine it was started with, and the new choice must remain for the next run.
        pick(engine(), QStringLiteral("SysTran"));
        m_server->answerHeld();
    });
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("from Google"));
    QCOMPARE(engine()->currentText(), QStringLiteral("SysTran"));
}

void TestTranslation::closingDuringRequestAbortsIt()
{
    targetText()->setPlainText(QStringLiteral("previous"));
    m_server->setPage("<textarea name=q >late</textarea>");
    m_server->holdRequests();
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    // Watches for a runEnded that must not come: closing the screen ends the request without the
    // signal, which is why this test does not use start.
    QSignalSpy ended(m_screen.get(), &TranslationScreen::runEnded);
    // As the main window runs it: modal, the request started from inside.
    QTimer::singleShot(0, m_screen.get(), [this] {
        startButton()->click();
        QTRY_COMPARE(m_server->requests.size(), 1);
        QVERIFY(m_screen->isTranslating());
        m_screen->close();
        // Closing ends the request there and then, not at its timeout.
        QVERIFY(!m_screen->isTranslating());
    });
    // exec returns only after the dialog is closed, so the steps above are queued beforehand and
    // run inside its event loop.
    m_screen->exec();
    QVERIFY(m_screen->isHidden());
    QVERIFY(animation()->isHidden());
    // The answer that comes later reaches nobody.
    m_server->answerHeld();
    // Gives a late answer time to arrive, so that the unchanged text and the zero signals really
    // mean that it was ignored.
    QTest::qWait(50);
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("previous"));
    QCOMPARE(ended.size(), 0);
}

void TestTranslation::destroyingDuringRequestIsSafe()
{
    m_server->setPage("<textarea name=q >late</textarea>");
    m_server->holdRequests();
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    // Clicks directly, because start would wait for a runEnded that a destroyed screen can no
    // longer send.
    startButton()->click();
    QTRY_COMPARE(m_server->requests.size(), 1);
    QCOMPARE(m_server->heldConnections(), 1);
    // The screen's end ends the request with it.
    m_screen.reset();
    // The server notices the closed connection through the event loop, hence the wait. The count
    // falling from 1 to 0 shows that the request ended with the screen and did not run on by
    // itself.
    QTRY_COMPARE(m_server->heldConnections(), 0);
}

void TestTranslation::loadEmptiesBothTexts()
{
    m_server->setPage("<textarea name=q >Guten Morgen</textarea>");
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));
    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("Guten Morgen"));

    // A new source leaves the old translation standing, but load returns the screen to its first
    // stage with both texts empty.
    m_screen->load();
    QVERIFY(sourceText()->toPlainText().isEmpty());
    QVERIFY(targetText()->toPlainText().isEmpty());
    QCOMPARE_STATE(false, false, false, false);
    QVERIFY(!targetText()->isEnabled());
}

void TestTranslation::statusLineTakesNoRoomOfItsOwn_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("smallest");
    // Each interface language is tried at both sizes, because the length of the status text and
    // the room for it depend on them.
    for (const bool smallest : {false, true}) {
        for (const QString &language : InterfaceLanguageCodes())
            QTest::addRow("%s, %s size", qPrintable(language), smallest ? "smallest" : "default") << language << smallest;
    }
}

void TestTranslation::statusLineTakesNoRoomOfItsOwn()
{
    QFETCH(QString, language);
    QFETCH(bool, smallest);
    // A playable clip, so that the animation really shows while the run lasts.
    QVERIFY(QFile::copy(QStringLiteral(QUENDRA_SOURCE_DIR "/data/inprogress.gif"),
                        QDir(m_folder->path()).filePath(QString::fromLatin1(ProgressClipFileName))));
    m_context->interfaceLanguage = language;
    m_screen->load();
    m_screen->activate();
    // Comes after load and activate, since the smallest size depends on the captions of the chosen
    // language.
    if (smallest)
        m_screen->resize(m_screen->minimumSizeHint());
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    m_server->setPage("<p>Busy</p>");
    m_server->holdRequests();
    pickAll(QStringLiteral("Good morning"), QStringLiteral("ENG"), QStringLiteral("GER"),
            QStringLiteral("Google Translate"));

    // The texts keep their places whether the place under the button is
    // empty, plays the animation or tells why the run failed.
    const auto settle = [] { QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    // Layout changes are posted as events. Handling them at once makes the geometry current;
    // without this the comparisons could pass on positions that had not been updated yet.
    settle();
    const QRect source = sourceText()->geometry();
    const QRect target = targetText()->geometry();
    // Both widgets begin at the same height, so they share the place under the button instead of
    // stacking and pushing the texts.
    QCOMPARE(startStatus()->geometry().top(), animation()->geometry().top());
    start([&] {
        settle();
        QVERIFY(animation()->isVisible());
        QCOMPARE(sourceText()->geometry(), source);
        QCOMPARE(targetText()->geometry(), target);
        m_server->answerHeld();
    });
    settle();
    // Makes sure the failure text is really shown; an empty label would leave the third of the
    // three states untested.
    QVERIFY(!startStatus()->text().isEmpty());
    QCOMPARE(sourceText()->geometry(), source);
    QCOMPARE(targetText()->geometry(), target);
}

void TestTranslation::apertiumTranslates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("translation");
    QTest::newRow("English to Spanish") << "Good morning" << "ENG" << "SPN" << QStringLiteral("Buenos días");
    QTest::newRow("Esperanto to English") << "Bonan matenon" << "ESP" << "ENG" << "Good morning";
}

void TestTranslation::apertiumTranslates()
{
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, translation);
    writeSettings({}, "ApertiumAddress=" + m_apertium.address().toLatin1() + "\n");
    // The standard screen from init lacks Esperanto and Italian, so it is replaced. This has to
    // happen before pickAll, as a new screen starts without text or choices.
    makeScreen(ApertiumLanguages);
    pickAll(text, source, target, QStringLiteral("Apertium"));
    start();
    QCOMPARE(targetText()->toPlainText(), translation);
    QVERIFY(startStatus()->text().isEmpty());
}

void TestTranslation::apertiumRunsFail_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("status");
    QTest::newRow("stopped server") << "stopped"
                                    << "The engine could not be reached. The local engine is started by "
                                       "scripts/translation-server.sh of the program's source.";
    QTest::newRow("a pair the server lacks") << "lacking" << "The engine answered without a translation.";
}

void TestTranslation::apertiumRunsFail()
{
    QFETCH(QString, failure);
    QFETCH(QString, status);
    QString address = m_apertium.address();
    if (failure == u"stopped") {
        QString why;
        // An empty address means that none could be obtained; the test then stops with the reason
        // instead of running against a useless setting.
        address = ApertiumServer::StoppedAddress(why);
        QVERIFY2(!address.isEmpty(), qPrintable(why));
    }
    writeSettings({}, "ApertiumAddress=" + address.toLatin1() + "\n");
    makeScreen(ApertiumLanguages);
    // Set after makeScreen, because the text belongs to the screen that was just built.
    targetText()->setPlainText(QStringLiteral("previous"));
    // The table offers Spanish to Italian; the test server has no such pair.
    pickAll(QStringLiteral("Buenos días"), QStringLiteral("SPN"), failure == u"stopped" ? "ENG" : "ITN",
            QStringLiteral("Apertium"));
    start();
    QCOMPARE(targetText()->toPlainText(), QStringLiteral("previous"));
    QVERIFY(targetText()->isEnabled());
    QCOMPARE(startStatus()->text(), status);
}

// The EngineServer plays Apertium here, which allows answers that the real one would not send. The
// statuses fall into two kinds: a body that cannot be parsed "could not be read", while a readable
// one that lacks a valid result came "without a translation".
void TestTranslation::apertiumAnswersARealServerDoesNotGive_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("status");
    const QByteArray json = "Content-Type: application/json; charset=UTF-8\r\n";
    const auto answer = [&](const QByteArray &status, const QByteArray &body) {
        return EngineServer::Response(status, json, body);
    };
    QTest::newRow("translation shown as plain text, spaces kept")
        << answer("200 OK", R"({"responseData": {"translatedText": "<b>a  \u00f1o</b>"}, "responseStatus": 200})")
        << QStringLiteral("<b>a  ño</b>") << "";
    QTest::newRow("body that is no JSON") << answer("200 OK", "<html>Busy</html>") << "previous"
                                         << "The engine's answer could not be read.";
    QTest::newRow("JSON cut short") << answer("200 OK", R"({"responseData": {"translatedText": "a)") << "previous"
                                    << "The engine's answer could not be read.";
    QTest::newRow("responseStatus other than 200")
        << answer("200 OK", R"({"responseData": {"translatedText": "x"}, "responseStatus": 500})") << "previous"
        << "The engine answered without a translation.";
    QTest::newRow("no translatedText") << answer("200 OK", R"({"responseData": {}, "responseStatus": 200})")
                                       << "previous" << "The engine answered without a translation.";
    // The body alone would be a valid translation, so it is the HTTP status that makes the run
    // fail, unlike the error page of the web engines above.
    QTest::newRow("HTTP status other than 200")
        << answer("503 Service Unavailable", R"({"responseData": {"translatedText": "x"}, "responseStatus": 200})")
        << "previous" << "The engine answered without a translation.";
}

void TestTranslation::apertiumAnswersARealServerDoesNotGive()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, translation);
    QFETCH(QString, status);
    writeSettings({}, "ApertiumAddress=" + m_server->address().toLatin1() + "\n");
    makeScreen(ApertiumLanguages);
    targetText()->setPlainText(QStringLiteral("previous"));
    m_server->setResponse(response);
    pickAll(QStringLiteral("año\nnuevo"), QStringLiteral("ENG"), QStringLiteral("SPN"), QStringLiteral("Apertium"));
    start();
    QCOMPARE(targetText()->toPlainText(), translation);
    QCOMPARE(startStatus()->text(), status);
    // The form in UTF-8, line breaks as they are.
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(m_server->requests[0].requestLine, QByteArray("POST /translate HTTP/1.1"));
    // The ñ goes out as its UTF-8 bytes C3 B1 regardless of the CodePage setting, and the line
    // feed as a single %0A, where SysTran gets %0D%0A. The bar is escaped as %7C, and the database
    // code "spn" becomes "spa" for this engine.
    QCOMPARE(m_server->requests[0].body, QByteArray("q=a%C3%B1o%0Anuevo&langpair=eng%7Cspa"));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
