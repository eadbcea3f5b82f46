/*
 * Runs the main window over temporary folders and checks its start, its menu and screens, and what
 * becomes of quendra.xml when it is damaged, locked, changed by others or cannot be written. Most
 * tests build a Program, call start(), act on the window, close it and read the file back with a
 * fresh LanguageDatabase. A screen or message box is modal and holds up the call that opened it,
 * so what is to be done inside it is queued with a zero timer beforehand or from the screenOpened
 * signal. Tests share no files, only the application object and its font.
 */
#include "core/database/databaselock.h"
#include "core/database/languagedatabase.h"
#include "gui/app/magnifyingglass.h"
#include "gui/app/mainwindow.h"
#include "gui/kit/programfont.h"
#include "gui/kit/screen.h"
#include "shared/controls.h"
#include "shared/filebytes.h"
#include "shared/interfacelanguagerows.h"
#include "shared/messagerecorder.h"
#include "shared/toolprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

#include <csignal>

#include <signal.h>
#include <unistd.h>

using namespace quendra;

namespace {

// A main window over a temporary program folder, its messages recorded.
struct Program {
    // Recorded puts scripted answers in place of the offer to save elsewhere; Shown leaves the
    // window's own question box, for the test that reads its buttons.
    enum class Offer { Recorded, Shown };
    // The folder serves as both arguments of the window. The chooser set below keeps a pointer to
    // this Program, so the object must stay where it was built.
    explicit Program(const QString &dataFolder, Offer offer = Offer::Recorded)
        : window(std::make_unique<MainWindow>(dataFolder, dataFolder))
    {
        RecordMessages(window->context(), messages);
        // The offer to save elsewhere is recorded as a question, each answer given once.
        if (offer == Offer::Recorded)
            window->setSaveAsChooser([this](const QString &text) {
                messages.append({QMessageBox::Question, QStringLiteral("Quendra"), text, false, {}});
                // Answers are used up in order, one for each question. An empty string means no
                // file was chosen, so a list that has run out lets the changes go.
                return saveAsAnswers.isEmpty() ? QString() : saveAsAnswers.takeFirst();
            });
    }
    QString button(int index) const
    {
        // The index runs from 0 to 3; for another number there is no button to take the text from.
        return window->findChild<QPushButton *>(QStringLiteral("cmdMenu_%1").arg(index))->text();
    }
    QComboBox *selector() const { return window->findChild<QComboBox *>(QStringLiteral("cmbLanguage")); }

    std::unique_ptr<MainWindow> window;
    QList<RecordedMessage> messages;
    QStringList saveAsAnswers;  // where the user saves when offered, in turn; then the changes are let go
};

// The order is code, native name, then the names in Czech, English and Esperanto, as in the
// ForeignName elements of the file written by hand further down.
NewLanguage Slovak()
{
    return {QStringLiteral("svk"), QStringLiteral("Slovensky"), QStringLiteral("Slovenština"),
            QStringLiteral("Slovak"), QStringLiteral("Slovaka")};
}

// Trains the language at position with text through the training screen, then closes it.
void TrainThroughTheScreen(Program &program, int position, const QString &text)
{
    // The connection is kept so that it can be cut at the end; otherwise each later opening of a
    // screen would train again.
    const QMetaObject::Connection connection =
        QObject::connect(program.window.get(), &MainWindow::screenOpened, [position, text](Screen *screen) {
            // The signal comes before the screen's own event loop runs. The zero timer puts the
            // work off until then, and with the screen as its context it is dropped if the screen
            // goes first.
            QTimer::singleShot(0, screen, [screen, position, text] {
                screen->findChild<QPlainTextEdit *>(QStringLiteral("txtText"))->setPlainText(text);
                screen->findChild<QComboBox *>(QStringLiteral("cmbLanguage"))->setCurrentIndex(position);
                QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("cmdStart")), Qt::LeftButton);
                // Ends the modal loop, which lets openScreen() below return.
                screen->reject();
            });
        });
    // Returns only when the screen has closed, so the training is over before the connection is
    // cut.
    program.window->openScreen(0);
    QObject::disconnect(connection);
}

// A folder nothing can be written in: for root, who may write in any folder,
// a file system mounted read-only; else a folder without write permission.
class UnwritableFolder {
public:
    // Permission bits do not hold root back, hence the read-only mount. If the mount or the change
    // of permissions fails, m_ready stays false and the caller has to skip its test.
    UnwritableFolder()
    {
        if (geteuid() == 0)
            m_mounted = m_ready =
                QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", m_folder.path()}) == 0;
        else
            m_ready = QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Runs before m_folder's own destructor, which could not remove a folder that is still a mount
    // point, and may need the write permission given back.
    ~UnwritableFolder()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_folder.path()});
        else
            QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // To be asked before path() is used: when false, the folder may well be writable.
    bool ready() const { return m_ready; }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    // Kept apart from m_ready: a folder closed by permissions is ready too, but has nothing to
    // unmount.
    bool m_mounted = false;
    bool m_ready = false;
};

// In the order of the buttons, cmdMenu_0 to cmdMenu_3.
const QStringList CzechMenu{QString::fromUtf16(u"U\u010Den\u00ED"), QString::fromUtf16(u"Prohl\u00ED\u017Een\u00ED"),
                            QString::fromUtf16(u"Identifikace"), QString::fromUtf16(u"P\u0159ekl\u00E1d\u00E1n\u00ED")};

}  // namespace

// The slots run in this order, with initTestCase() before all others. No test relies on what an
// earlier one left on disk.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsInCzech();
    void selectionChangesTheMenuAtOnce_data();
    void selectionChangesTheMenuAtOnce();
    void menuOpensEachScreenModalOverTheMainWindow_data();
    void menuOpensEachScreenModalOverTheMainWindow();
    void escapeClosesEveryScreen_data();
    void escapeClosesEveryScreen();
    void textBoxesWrapLongLines_data();
    void textBoxesWrapLongLines();
    void reopeningAScreenLoadsItAgain();
    void closingWritesTheDatabase_data();
    void closingWritesTheDatabase();
    void damagedDatabaseIsReportedAndKept();
    void damagedDatabaseGivesItsReasonInTheInterfaceLanguage_data();
    void damagedDatabaseGivesItsReasonInTheInterfaceLanguage();
    void damagedDatabaseWithoutBackupIsNeverWrittenOver_data();
    void damagedDatabaseWithoutBackupIsNeverWrittenOver();
    void damagedDatabaseStartsFromTheStarterAndIsCopiedOnce();
    void toolWritingWhileTheProgramIsOpenLosesNothing();
    void secondProgramOnTheSameDatabaseOnlyReads();
    void databaseChangedOnDiskIsNotWrittenOver_data();
    void databaseChangedOnDiskIsNotWrittenOver();
    void fileWithWhatXmlCannotHoldIsReportedAndSavedWellFormed();
    void fullDiskIsReportedInTheSystemsWords_data();
    void fullDiskIsReportedInTheSystemsWords();
    void trainingIsSavedBeforeItIsConfirmed();
    void failedSaveOffersSaveAs_data();
    void failedSaveOffersSaveAs();
    void saveAsQuestionSpeaksTheInterfaceLanguage_data();
    void saveAsQuestionSpeaksTheInterfaceLanguage();
    void stopSignalEndsThroughTheShutDown_data();
    void stopSignalEndsThroughTheShutDown();
    void qtsOwnButtonsSpeakTheInterfaceLanguage_data();
    void qtsOwnButtonsSpeakTheInterfaceLanguage();
    void readOnlyCopySaysSoAndStandsApart_data();
    void readOnlyCopySaysSoAndStandsApart();
    void defaultSizeShowsEveryCaptionWhole_data();
    void defaultSizeShowsEveryCaptionWhole();
    void pictureStandsOnATransparentBackground_data();
    void pictureStandsOnATransparentBackground();
    void programFontHasEveryLetter();
};

void MainWindowTest::initTestCase()
{
    // Each test closes its own main window; the run must go on after it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Set once for the whole run: the caption sizes and the letters checked near the end are those
    // of this font.
    UseProgramFont();
}

void MainWindowTest::startsInCzech()
{
    // Declared before the Program, so that the window is gone by the time the folder is removed.
    // The other tests keep the same order.
    QTemporaryDir folder;
    Program program(folder.path());
    // Attached before start(), or the selection made there would be missed.
    QSignalSpy selections(program.selector(), &QComboBox::currentIndexChanged);
    // The language is still empty here, which shows that it is start() that sets it.
    QVERIFY(program.window->context().interfaceLanguage.isEmpty());

    program.window->start();

    // Exactly one change: the start selects Czech once and passes through no other entry on the
    // way.
    QCOMPARE(selections.count(), 1);
    QCOMPARE(program.window->context().interfaceLanguage, QStringLiteral("czc"));
    QCOMPARE(program.selector()->currentIndex(), 0);
    QCOMPARE(program.selector()->currentText(), QString::fromUtf16(u"\u010Cesky"));
    QVERIFY(!program.selector()->isEditable());
    for (int index = 0; index < 4; ++index)
        QCOMPARE(program.button(index), CzechMenu[index]);
    QCOMPARE(program.window->windowTitle(), QStringLiteral("Quendra"));
    QVERIFY(program.window->isVisible());
    QVERIFY(program.messages.isEmpty());
}

void MainWindowTest::selectionChangesTheMenuAtOnce_data()
{
    // Positions selected one after the other; the last one decides the language expected.
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("English") << QList<int>{1} << "eng"
                             << QStringList{"Training", "Browsing", "Identifying", "Translating"};
    QTest::newRow("Esperanto") << QList<int>{2} << "esp"
                               << QStringList{"Trejnado", "Rigardado", "Identigado", "Tradukado"};
    // Czech is already selected at the start, so picking 0 alone would change nothing. Going
    // through Esperanto first makes it a real change.
    QTest::newRow("back to Czech") << QList<int>{2, 0} << "czc" << CzechMenu;
    // The second pick selects the entry that is already current, for which the box reports no
    // change; the menu has to stay English.
    QTest::newRow("English twice") << QList<int>{1, 1} << "eng"
                                   << QStringList{"Training", "Browsing", "Identifying", "Translating"};
}

void MainWindowTest::selectionChangesTheMenuAtOnce()
{
    QFETCH(QList<int>, picks);
    QFETCH(QString, language);
    QFETCH(QStringList, menu);

    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    auto *label = program.window->findChild<QLabel *>(QStringLiteral("lblLanguage"));
    QVERIFY(label);

    for (int pick : picks)
        program.selector()->setCurrentIndex(pick);

    QCOMPARE(program.window->context().interfaceLanguage, language);
    for (int index = 0; index < 4; ++index)
        QCOMPARE(program.button(index), menu[index]);
    // The title, the label in three languages and the names in the selector are the same whatever
    // is picked.
    QCOMPARE(program.window->windowTitle(), QStringLiteral("Quendra"));
    QCOMPARE(label->text(), QStringLiteral("Jazyk / Language / Lingvo:"));
    QCOMPARE(EntriesOf(*program.selector()), (QStringList{QString::fromUtf16(u"\u010Cesky"), "English", "Esperanto"}));
}

void MainWindowTest::menuOpensEachScreenModalOverTheMainWindow_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("key");  // 0: a mouse click
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // The rows mix the mouse, Enter and Space, so that each way of pressing a button opens a
    // screen at least once.
    QTest::newRow("training") << 0 << 0 << "frmTraining" << "Training";
    QTest::newRow("browsing by Enter") << 1 << int(Qt::Key_Return) << "frmBrowsing" << "Browsing";
    QTest::newRow("identification by Space") << 2 << int(Qt::Key_Space) << "frmIdentification" << "Identifying";
    QTest::newRow("translation") << 3 << 0 << "frmTranslation" << "Translating";
}

void MainWindowTest::menuOpensEachScreenModalOverTheMainWindow()
{
    QFETCH(int, index);
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(QString, title);

    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    // English, the language of the titles in the rows.
    program.selector()->setCurrentIndex(1);

    QString openedName;
    QWidget *owner = nullptr;
    bool shownModal = false;
    QString shownTitle;
    // Name and parent can be read at once, but the screen is not yet shown; whether it is visible
    // and modal is asked from the timer, inside its event loop. The variables captured by
    // reference outlive it, as the press of the button returns only after the screen has closed.
    connect(program.window.get(), &MainWindow::screenOpened, this, [&](Screen *screen) {
        openedName = screen->objectName();
        owner = screen->parentWidget();
        QTimer::singleShot(0, screen, [&, screen] {
            shownModal = screen->isVisible() && QApplication::activeModalWidget() == screen;
            shownTitle = screen->windowTitle();
            // Without this the click or key press below would never return.
            screen->reject();
        });
    });

    auto *button = program.window->findChild<QPushButton *>(QStringLiteral("cmdMenu_%1").arg(index));
    if (key == 0)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QTest::keyClick(button, Qt::Key(key));

    QCOMPARE(openedName, name);
    QCOMPARE(owner, program.window.get());
    QVERIFY(shownModal);
    QCOMPARE(shownTitle, title);
    // Nothing modal is left once the button's handler has returned.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MainWindowTest::escapeClosesEveryScreen_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("training") << 0;
    QTest::newRow("browsing") << 1;
    QTest::newRow("identification") << 2;
    QTest::newRow("translation") << 3;
}

void MainWindowTest::escapeClosesEveryScreen()
{
    QFETCH(int, index);
    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    // Stays false if the screen never opens as well, so that case fails too.
    bool closed = false;
    connect(program.window.get(), &MainWindow::screenOpened, this, [&](Screen *screen) {
        QTimer::singleShot(0, screen, [&, screen] {
            QTest::keyClick(screen, Qt::Key_Escape);
            // Read directly after the key and before the reject() below, which would hide the
            // screen in any case.
            closed = !screen->isVisible();
            screen->reject();  // a screen left open must not leave the test waiting
        });
    });
    program.window->openScreen(index);
    QVERIFY(closed);
}

void MainWindowTest::textBoxesWrapLongLines_data()
{
    // Browsing, index 1, has no row: the test requires a visible text box on the screen it opens.
    QTest::addColumn<int>("index");
    QTest::newRow("training") << 0;
    QTest::newRow("identification") << 2;
    QTest::newRow("translation") << 3;
}

void MainWindowTest::textBoxesWrapLongLines()
{
    QFETCH(int, index);
    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    QStringList unwrapped;
    int boxes = 0;
    connect(program.window.get(), &MainWindow::screenOpened, this, [&](Screen *screen) {
        QTimer::singleShot(0, screen, [&, screen] {
            // 400 times five characters make one paragraph of 2000, far wider than any of the
            // boxes.
            const QString line = QStringLiteral("word ").repeated(400);
            for (QPlainTextEdit *box : screen->findChildren<QPlainTextEdit *>()) {
                // A hidden box is not laid out for the user, so its line count would say nothing.
                if (!box->isVisible())
                    continue;
                ++boxes;
                box->setPlainText(line);
                // Lets pending layout work finish before the lines are counted.
                QCoreApplication::processEvents();
                // Either sign shows a line that is not wrapped: the paragraph takes up a single
                // line, or there is something to scroll to sideways.
                if (box->document()->firstBlock().layout()->lineCount() < 2 || box->horizontalScrollBar()->maximum() > 0)
                    unwrapped << box->objectName();
            }
            screen->reject();
        });
    });
    program.window->openScreen(index);
    // A screen with no visible box would otherwise pass without one being looked at.
    QVERIFY(boxes > 0);
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(QLatin1Char(' '))));
}

void MainWindowTest::reopeningAScreenLoadsItAgain()
{
    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    // Added in memory after the start; the training screen has to list it without any file being
    // read.
    program.window->context().database.appendLanguage(Slovak());

    int openings = 0;
    QString textShown;
    // Neither this value nor the -2 below can come from a combo box, whose count is at least 0 and
    // whose index is at least -1. A handler that did not run is thus noticed.
    int entriesShown = -1;
    int selectionShown = -2;
    connect(program.window.get(), &MainWindow::screenOpened, this, [&](Screen *screen) {
        ++openings;
        // Read in the handler itself and not from a timer, so the values are those the screen was
        // loaded with.
        auto *text = screen->findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
        auto *languages = screen->findChild<QComboBox *>(QStringLiteral("cmbLanguage"));
        if (text && languages) {
            textShown = text->toPlainText();
            entriesShown = languages->count();
            selectionShown = languages->currentIndex();
            // What the user leaves behind on closing.
            text->setPlainText(QStringLiteral("text left in the box"));
            languages->setCurrentIndex(0);
        }
        QTimer::singleShot(0, screen, &QDialog::reject);
    });

    program.window->openScreen(0);
    QCOMPARE(entriesShown, 1);
    // Added between the two openings: the count has to go from 1 to 2, while the text and the
    // selection left behind must be gone.
    program.window->context().database.appendLanguage(Slovak());
    program.window->openScreen(0);

    QCOMPARE(openings, 2);
    QCOMPARE(textShown, QString());
    QCOMPARE(entriesShown, 2);
    // -1 is a combo box with nothing selected, although position 0 was selected when the screen
    // was last closed.
    QCOMPARE(selectionShown, -1);
}

void MainWindowTest::closingWritesTheDatabase_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("languages");
    // Empty bytes mean that no file is put in the folder.
    QTest::newRow("no file yet") << QByteArray() << 0;
    // Laid out by hand, as the program never writes it: a rewrite shows.
    QTest::newRow("unchanged file")
        << QByteArray("<?xml version=\"1.0\"?>\n<Quendra>\n\n\n   <Language Code=\"svk\">  <Description>"
                      "<NativeName>Slovensky</NativeName><ForeignName Language=\"czc\">Sloven\xC5\xA1tina</ForeignName>"
                      "<ForeignName Language=\"eng\">Slovak</ForeignName>"
                      "<ForeignName Language=\"esp\">Slovaka</ForeignName></Description>\n\n"
                      "<Statistics/></Language>\n\n\n</Quendra>\n\n")
        << 1;
}

void MainWindowTest::closingWritesTheDatabase()
{
    QFETCH(QByteArray, before);
    QFETCH(int, languages);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    if (!before.isEmpty())
        QVERIFY(WriteFile(path, before));
    Program program(folder.path());
    program.window->start();
    QVERIFY(program.messages.isEmpty());

    QVERIFY(program.window->close());

    const QByteArray after = ReadFile(path);
    QVERIFY(!after.isEmpty());
    // The odd spacing cannot survive a rewrite, so a difference proves the file was written though
    // no language had changed.
    QVERIFY(after != before);
    LanguageDatabase reread;
    // A fresh database reads the file, so the check does not lean on what the window holds in
    // memory.
    QCOMPARE(reread.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    QCOMPARE(reread.languageCount(), languages);
    // Position 0 exists only in the row with a language. Its bytes C5 A1 have to come back as the
    // one letter U+0161.
    if (languages > 0)
        QCOMPARE(reread.foreignName(0, QStringLiteral("czc")), QString::fromUtf16(u"Sloven\u0161tina"));
    QVERIFY(program.messages.isEmpty());
}

void MainWindowTest::damagedDatabaseIsReportedAndKept()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    const QByteArray damaged("<?xml version=\"1.0\"?>\n<Quendra><Language Code=\"svk\"><Descr");
    QVERIFY(WriteFile(path, damaged));
    // Reads the same bytes apart from the program, which gives the reason and the offset to expect
    // without writing the parser's words into the test.
    LanguageDatabase probe;
    const LoadReport expected = probe.loadXml(damaged);
    QCOMPARE(expected.outcome, LoadReport::Outcome::Damaged);

    Program program(folder.path());
    program.window->start();

    QCOMPARE(program.messages.size(), 1);
    const RecordedMessage message = program.messages.first();
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.title, QStringLiteral("Quendra"));
    QVERIFY2(message.text.startsWith(QString::fromUtf16(u"Datab\u00E1zi")), qPrintable(message.text));  // Czech at start
    QVERIFY(message.text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(message.detail, expected.reason);
    QVERIFY(message.text.contains(QString::number(expected.offset)));

    // The test knows of the copy's name only that it contains "damaged"; exactly one such file may
    // exist.
    const QStringList others = QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("damaged"));
    QCOMPARE(others.size(), 1);
    const QString backup = folder.filePath(others.first());
    QVERIFY(message.text.contains(QDir::toNativeSeparators(backup)));
    QCOMPARE(ReadFile(backup), damaged);
    // There is no starter file in the folder, so the program goes on with no languages.
    QCOMPARE(program.window->context().database.languageCount(), 0);

    // The damaged file has a copy: the save may replace it.
    QVERIFY(program.window->close());
    // Still the one message from the start: replacing the damaged file at closing is silent.
    QCOMPARE(program.messages.size(), 1);
    LanguageDatabase reread;
    QCOMPARE(reread.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    QCOMPARE(ReadFile(backup), damaged);
}

void MainWindowTest::damagedDatabaseGivesItsReasonInTheInterfaceLanguage_data()
{
    QTest::addColumn<QByteArray>("xml");  // empty: a folder stands in the file's place
    QTest::addColumn<QString>("reason");
    QTest::newRow("not XML") << QByteArray("<Languages><Language Code=\"svk\"><Descr")
                             << QString::fromUtf16(u"soubor nen\u00ED spr\u00E1vn\u011B utvo\u0159en\u00FD dokument XML");
    QTest::newRow("another program's XML") << QByteArray("<project><target name=\"build\"/></project>")
                                           << QString::fromUtf16(u"soubor je dokument XML, ale ne datab\u00E1ze jazyk\u016F");
    QTest::newRow("a code twice") << QByteArray("<Languages><Language Code=\"eng\"/><Language Code=\"eng\"/></Languages>")
                                  << QString::fromUtf16(u"dva jazyky v n\u00ED maj\u00ED stejn\u00FD k\u00F3d");
    // 2 << 20 is 2097152 bytes, twice the 1 MiB (1048576) named in the reason.
    QTest::newRow("an attribute of 2 MiB")
        << "<Languages><Language Code=\"eng\" Note=\"" + QByteArray(2 << 20, 'x') + "\"/></Languages>"
        << QString::fromUtf16(u"obsahuje jm\u00E9no, hodnotu nebo text del\u0161\u00ED ne\u017E 1 MiB");
    QTest::newRow("unreadable") << QByteArray() << QString::fromUtf16(u"syst\u00E9m soubor nedok\u00E1zal otev\u0159\u00EDt");
}

// The start speaks Czech; the parser's words (English) are the detail, shown
// as the real message box shows it.
void MainWindowTest::damagedDatabaseGivesItsReasonInTheInterfaceLanguage()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    LanguageDatabase probe;
    if (xml.isEmpty())
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("quendra.xml")));
    else
        QVERIFY(WriteFile(path, xml));
    // Reads from the path and not from bytes, so that the row with a folder in the file's place
    // gets its reason in the same way.
    const LoadReport expected = probe.readFile(path);
    QCOMPARE(expected.outcome, LoadReport::Outcome::Damaged);
    QVERIFY(!expected.reason.isEmpty());

    Program program(folder.path());
    // Removes the recorder that Program installed, so that a real message box comes up.
    program.window->context().messageHook = {};
    QString text;
    QString detail;
    // Begins with a value other than the one expected, so a box that was never read cannot pass
    // the check.
    Qt::TextFormat format = Qt::RichText;
    // Queued before start(), which waits inside the message box until it is closed; the timer
    // fires in the event loop of that box.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        detail = box->detailedText();
        format = box->textFormat();
        box->accept();
    });
    program.window->start();

    QVERIFY2(text.startsWith(QString::fromUtf16(u"Datab\u00E1zi ") + QDir::toNativeSeparators(path)
                             + QStringLiteral(" nelze p\u0159e\u010D\u00EDst: ") + reason),
             qPrintable(text.left(300)));
    // Only the part before the first blank line is searched: the explanation must stay free of the
    // parser's English words, which belong in the detail.
    QVERIFY2(!text.section(QStringLiteral("\n\n"), 0, 0).contains(expected.reason), qPrintable(text.left(300)));
    QCOMPARE(detail, expected.reason);
    // As plain text, a "<" in a path or a reason is shown as it is and not read as markup.
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(program.window->close());
}

void MainWindowTest::damagedDatabaseWithoutBackupIsNeverWrittenOver_data()
{
    QTest::addColumn<bool>("addLanguage");
    QTest::addColumn<int>("messagesAtClose");
    // With nothing added there is nothing to lose, and closing is silent; an added language brings
    // one message that it is not saved.
    QTest::newRow("nothing added") << false << 0;
    QTest::newRow("a language added") << true << 1;
}

void MainWindowTest::damagedDatabaseWithoutBackupIsNeverWrittenOver()
{
    QFETCH(bool, addLanguage);
    QFETCH(int, messagesAtClose);

    // A folder in the database's place cannot be read, nor copied.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("quendra.xml")));

    Program program(folder.path());
    program.window->start();
    QCOMPARE(program.messages.size(), 1);
    QVERIFY(program.messages.first().text.contains(QDir::toNativeSeparators(path)));
    // Added after start(), which does the loading, so the change is the user's and not part of
    // what was read.
    if (addLanguage)
        program.window->context().database.appendLanguage(Slovak());

    // The words looked for below are English; the first message has already come in Czech.
    program.selector()->setCurrentIndex(1);
    QVERIFY(program.window->close());

    QCOMPARE(program.messages.size(), 1 + messagesAtClose);
    if (messagesAtClose > 0) {
        const QString text = program.messages.last().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("nothing is saved")), qPrintable(text));
    }
    // The folder still stands in the database's place, and the empty list below shows that no
    // copy, lock or half-written file was left beside it.
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void MainWindowTest::damagedDatabaseStartsFromTheStarterAndIsCopiedOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    const QByteArray damaged("<Languages><Language Code=\"svk\"><Descr");
    QVERIFY(WriteFile(path, damaged));
    LanguageDatabase starter;
    // A single language, so finding "svk" at position 0 later shows that the starter was loaded:
    // the damaged file breaks off before its one language is complete.
    starter.appendLanguage(Slovak());
    const QString starterPath = folder.filePath(QStringLiteral("quendra-starter.xml"));
    QVERIFY(WriteFile(starterPath, starter.toXml()));
    // Lists the folder anew at each call, so the number of copies can be compared between runs.
    auto backups = [&folder] { return QDir(folder.path()).entryList(QDir::Files).filter(QStringLiteral("damaged")); };

    // A run that ends without its save (the power fails) leaves the damaged file there.
    QString backup;
    {
        Program program(folder.path());
        program.window->start();
        QCOMPARE(program.messages.size(), 1);
        const QString text = program.messages.first().text;
        QCOMPARE(backups().size(), 1);
        backup = folder.filePath(backups().first());
        QVERIFY2(text.contains(QDir::toNativeSeparators(backup)), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf16(u"v\u00FDchoz\u00ED datab\u00E1z\u00ED")), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(starterPath)), qPrintable(text));
        QCOMPARE(program.window->context().database.findLanguage(QStringLiteral("svk")), 0);
        // The copy is made, so this run may save over the damaged file; it just ends before it
        // does.
        QVERIFY(!program.window->isReadOnly());
    }
    // The window was destroyed without close(), and the file is as it was: the save belongs to
    // closing.
    QCOMPARE(ReadFile(path), damaged);

    Program program(folder.path());
    program.window->start();
    QCOMPARE(program.messages.size(), 1);
    const QString text = program.messages.first().text;
    // The second run finds the copy made by the first and names it, and the list below still has
    // just the one file.
    QVERIFY2(text.contains(QString::fromUtf16(u"Stejn\u00E1 kopie")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(backup)), qPrintable(text));
    QCOMPARE(backups(), QStringList{QFileInfo(backup).fileName()});

    QVERIFY(program.window->close());
    QCOMPARE(program.messages.size(), 1);
    LanguageDatabase reread;
    QCOMPARE(reread.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    // The save at closing has put the starter's language in place of the damaged file.
    QCOMPARE(reread.findLanguage(QStringLiteral("svk")), 0);
    QCOMPARE(ReadFile(backup), damaged);
}

void MainWindowTest::toolWritingWhileTheProgramIsOpenLosesNothing()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    LanguageDatabase first;
    first.appendLanguage({"eng", "English", "", "", ""});
    QVERIFY(first.SaveDatabase(path).saved);

    Program program(folder.path());
    program.window->start();
    QVERIFY(program.messages.isEmpty());
    // At this point the language exists only in memory; a tool allowed to write now would work
    // from a file without it.
    program.window->context().database.appendLanguage(Slovak());

    const QStringList adding{"--db", path, "add", "ger", "Deutsch", "c", "German", "o"};
    // The tool runs as a process of its own and meets the lock held by the open window. The window
    // lives in the test's process, so the number in the refusal has to be the test's own.
    const ToolRun refused = RunToolProcess(adding);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.error.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(refused.error));
    QVERIFY2(refused.error.contains(QStringLiteral("nothing was changed")), qPrintable(refused.error));

    QVERIFY(program.window->close());
    QVERIFY(program.messages.isEmpty());

    // The very same command succeeds once the window has closed and given up the lock.
    QCOMPARE(RunToolProcess(adding).status, 0);
    LanguageDatabase reread;
    QCOMPARE(reread.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    // English was in the file, Slovak came with the window's save and German with the tool, in
    // that order: positions 0, 1 and 2.
    QCOMPARE(reread.languageCount(), 3);
    QCOMPARE(reread.findLanguage(QStringLiteral("svk")), 1);
    QCOMPARE(reread.findLanguage(QStringLiteral("ger")), 2);
}

void MainWindowTest::secondProgramOnTheSameDatabaseOnlyReads()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    Program first(folder.path());
    // Has to start before the second one, since the program that starts first gets the lock.
    first.window->start();
    first.window->context().database.appendLanguage(Slovak());

    Program second(folder.path());
    second.window->start();
    QVERIFY(second.window->isReadOnly());
    QCOMPARE(second.messages.size(), 1);
    const QString text = second.messages.first().text;
    // Both windows live in the test's process, so the holder named to the second one is this same
    // process.
    QVERIFY2(text.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    second.window->context().database.appendLanguage({"ger", "Deutsch", "c", "German", "o"});
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.xml"));
    // The answer for the offer that closing brings, because the read-only copy holds a language it
    // may not write to quendra.xml.
    second.saveAsAnswers << elsewhere;
    QVERIFY(second.window->close());
    QCOMPARE(second.messages.size(), 2);
    QCOMPARE(second.messages.last().icon, QMessageBox::Question);
    // The first program has not saved yet, so a file here could only come from the read-only one.
    QVERIFY(!QFileInfo::exists(path));

    QVERIFY(first.window->close());
    LanguageDatabase mine;
    QCOMPARE(mine.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    // Only the first program's own language: the one added in the second window went to the other
    // file and nowhere else.
    QCOMPARE(mine.languageCount(), 1);
    QCOMPARE(mine.findLanguage(QStringLiteral("svk")), 0);
    LanguageDatabase theirs;
    QCOMPARE(theirs.LoadDatabase(elsewhere).outcome, LoadReport::Outcome::Loaded);
    QCOMPARE(theirs.findLanguage(QStringLiteral("ger")), 0);
}

void MainWindowTest::databaseChangedOnDiskIsNotWrittenOver_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("changes let go") << QString();
    QTest::newRow("saved elsewhere") << QStringLiteral("saved.xml");
}

void MainWindowTest::databaseChangedOnDiskIsNotWrittenOver()
{
    QFETCH(QString, answer);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    Program program(folder.path());
    program.window->start();
    program.window->context().database.appendLanguage(Slovak());
    // A writer that does not look at the lock.
    const QByteArray outside("<Languages><Language Code=\"out\"/></Languages>");
    // No file was there when the program started, so its mere appearance counts as a change on
    // disk.
    QVERIFY(WriteFile(path, outside));
    if (!answer.isEmpty())
        program.saveAsAnswers << folder.filePath(answer);

    // The message is looked up by its English words.
    program.selector()->setCurrentIndex(1);
    QVERIFY(program.window->close());
    QCOMPARE(program.messages.size(), 1);
    QCOMPARE(program.messages.first().icon, QMessageBox::Question);
    QVERIFY2(program.messages.first().text.contains(QStringLiteral("has changed")), qPrintable(program.messages.first().text));
    // Whatever the answer was, the bytes of the outside writer have to be untouched.
    QCOMPARE(ReadFile(path), outside);
    if (!answer.isEmpty()) {
        LanguageDatabase saved;
        QCOMPARE(saved.LoadDatabase(folder.filePath(answer)).outcome, LoadReport::Outcome::Loaded);
        QCOMPARE(saved.findLanguage(QStringLiteral("svk")), 0);
    }
}

void MainWindowTest::fileWithWhatXmlCannotHoldIsReportedAndSavedWellFormed()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    // Three things at once: references to the control characters 12 and 1, which XML 1.0 does not
    // allow, and the byte FF, which never occurs in UTF-8.
    QVERIFY(WriteFile(path, "<Languages><Language Code=\"a&#12;\"><Description><NativeName>\xFF&#1;</NativeName>"
                            "</Description></Language></Languages>"));
    Program program(folder.path());
    program.window->start();
    QCOMPARE(program.messages.size(), 1);
    QVERIFY2(program.messages.first().text.contains(QStringLiteral("UTF-8")), qPrintable(program.messages.first().text));
    QVERIFY(program.window->close());

    // A plain XML reader is stricter here than the program's own loading would show. atEnd() also
    // becomes true at an error, so the loop ends either way and hasError() tells which it was.
    QXmlStreamReader reader(ReadFile(path));
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void MainWindowTest::fullDiskIsReportedInTheSystemsWords_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << 1 << "No space left on device";
    // Qt's translation words the system's errors too.
    QTest::newRow("Czech") << 0 << QString::fromUtf16(u"Na za\u0159\u00EDzen\u00ED nen\u00ED \u017E\u00E1dn\u00FD voln\u00FD \u00FAlo\u017En\u00FD prostor");
}

void MainWindowTest::fullDiskIsReportedInTheSystemsWords()
{
    QFETCH(int, pick);
    QFETCH(QString, words);
    // Only the Czech row depends on Qt's translation file; the English words come without one.
    if (pick == 0 && !QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm")))
        QSKIP("Qt's translations are not installed (scripts/setup.sh installs them)");
    if (geteuid() != 0)
        QSKIP("a small file system needs root and mount");
    QTemporaryDir mountPoint;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint.path()}) != 0)
        QSKIP("mount failed");
    QStringList texts;
    {
        // The inner block destroys the window before the unmount, which would fail while a file
        // there is still open.
        Program program(mountPoint.path());
        program.window->start();
        program.selector()->setCurrentIndex(pick);
        // 200 languages with four names of 200 letters make 160000 bytes of names alone, against
        // 65536 on the file system.
        for (int i = 0; i < 200; ++i)
            program.window->context().database.appendLanguage(
                {QString::number(i), QString(200, 'n'), QString(200, 'c'), QString(200, 'e'), QString(200, 'o')});
        // Announced before close(): the warning is then expected, and the test fails if it does
        // not come. The words are escaped so that they match literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(words)));
        program.window->close();
        for (const RecordedMessage &message : program.messages)
            texts << message.text;
    }
    // Before the checks, because a failed check returns from the test at once and would leave the
    // file system mounted.
    QProcess::execute("umount", {mountPoint.path()});
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(words), qPrintable(texts.first()));
}

void MainWindowTest::trainingIsSavedBeforeItIsConfirmed()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    {
        LanguageDatabase first;
        first.appendLanguage(Slovak());
        QVERIFY(first.SaveDatabase(path).saved);
    }
    Program program(folder.path());
    program.window->start();

    // What the file holds when the confirmation comes.
    bool trainedOnDisk = false;
    // Takes the place of the recorder but still records. It reads the file at the moment the
    // message arrives, so a save made after the confirmation would leave trainedOnDisk false.
    program.window->context().messageHook = [&](QMessageBox::Icon icon, const QString &, const QString &text, const QString &detail) {
        program.messages.append({icon, QStringLiteral("Quendra"), text, false, detail});
        LanguageDatabase onDisk;
        // The language was stored without a profile, so a profile on disk can only come from the
        // training.
        trainedOnDisk = onDisk.LoadDatabase(path).outcome == LoadReport::Outcome::Loaded && onDisk.hasStoredProfile(0);
    };
    TrainThroughTheScreen(program, 0, QStringLiteral("dobrý deň"));

    QCOMPARE(program.messages.size(), 1);
    QCOMPARE(program.messages.first().icon, QMessageBox::Information);
    QVERIFY(trainedOnDisk);
    // The lock file stands beside the database while the program is open, after a save as well,
    // and goes away at closing.
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));
    program.window->context().messageHook = {};
    QVERIFY(program.window->close());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
}

void MainWindowTest::failedSaveOffersSaveAs_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<bool>("belowAFile");  // else a folder that cannot be written
    QTest::addColumn<bool>("training");    // the save after a training, else the one at close
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("offer");
    // The wording depends on the moment: at closing a refused offer means the language is lost,
    // after a training it stays in memory and a later save is tried.
    QTest::newRow("Czech, read-only folder, at close, let go")
        << 0 << false << false << QStringList() << QString::fromUtf16(u"lze ulo\u017Eit do jin\u00E9ho souboru; jinak se ztrat\u00ED");
    QTest::newRow("English, below a file, after a training, saved elsewhere")
        << 1 << true << true << QStringList{"elsewhere.xml"} << "Otherwise it stays only in memory, and the program tries again";
    QTest::newRow("Esperanto, read-only folder, after a training, let go")
        << 2 << false << true << QStringList() << QString::fromUtf16(u"Alie \u011Di restas nur en la memoro, kaj");
    // The first answer lies in a folder that does not exist, so that save fails too and the
    // question comes again for the second answer.
    QTest::newRow("English, read-only folder, at close, saved after a second try")
        << 1 << false << false << QStringList{"missing/elsewhere.xml", "elsewhere.xml"} << "otherwise it is lost";
}

void MainWindowTest::failedSaveOffersSaveAs()
{
    QFETCH(int, pick);
    QFETCH(bool, belowAFile);
    QFETCH(bool, training);
    QFETCH(QStringList, answers);
    QFETCH(QString, offer);

    QTemporaryDir elsewhere;
    QTemporaryDir folder;
    // A plain file. No folder can be made below it, not even by root, so every save to
    // "plain/data" fails.
    QVERIFY(WriteFile(folder.filePath(QStringLiteral("plain")), "x"));
    const UnwritableFolder unwritable;
    // Rows that use the path below a file go on even where neither a mount nor permissions give an
    // unwritable folder.
    if (!belowAFile && !unwritable.ready())
        QSKIP("no folder that cannot be written");
    const QString dataFolder = belowAFile ? folder.filePath(QStringLiteral("plain/data")) : unwritable.path();
    // The messages show paths in the system's own style, so the expected path is put in it as
    // well.
    const QString path = QDir::toNativeSeparators(dataFolder + QStringLiteral("/quendra.xml"));

    Program program(dataFolder);
    for (const QString &answer : answers)
        program.saveAsAnswers << elsewhere.filePath(answer);
    program.window->start();
    // A folder that cannot be written is no reason for a message at the start; it comes only with
    // a save.
    QVERIFY(program.messages.isEmpty());
    program.selector()->setCurrentIndex(pick);
    program.window->context().database.appendLanguage(Slovak());
    // A save made directly, only to learn the reason the system gives; the question has to repeat
    // it.
    const SaveReport expected = program.window->context().database.SaveDatabase(dataFolder + "/quendra.xml");
    QVERIFY(!expected.saved);

    if (training) {
        // The language just added stands at position 0. The save that fails is the one the
        // training screen makes.
        TrainThroughTheScreen(program, 0, QStringLiteral("dobrý deň"));
    } else {
        if (answers.isEmpty())  // the loss is told on standard error too
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path)));
        QVERIFY(program.window->close());
    }

    // One question per failed save: the one of quendra.xml, then one per file that failed too.
    const qsizetype questions = std::max<qsizetype>(1, answers.size());
    const bool saved = !answers.isEmpty();
    // Two answers at closing make two questions and no confirmation. One answer after a training
    // makes one question and one confirmation, so 2 again. A training let go makes one question
    // alone.
    QCOMPARE(program.messages.size(), questions + (training && saved ? 1 : 0));
    const RecordedMessage first = program.messages.first();
    QCOMPARE(first.icon, QMessageBox::Question);
    QVERIFY2(first.text.contains(path), qPrintable(first.text));
    QVERIFY2(first.text.contains(expected.reason), qPrintable(first.text));
    QVERIFY2(first.text.contains(offer), qPrintable(first.text));
    if (answers.size() > 1)
        QVERIFY2(program.messages[1].text.contains(QDir::toNativeSeparators(elsewhere.filePath(answers.first()))),
                 qPrintable(program.messages[1].text));
    // The confirmation only once the training is in a file.
    if (training)
        QCOMPARE(program.messages.last().icon, saved ? QMessageBox::Information : QMessageBox::Question);
    if (saved) {
        LanguageDatabase copy;
        // The last answer is the one that worked; any before it named a file that could not be
        // written.
        QCOMPARE(copy.LoadDatabase(elsewhere.filePath(answers.last())).outcome, LoadReport::Outcome::Loaded);
        QCOMPARE(copy.findLanguage(QStringLiteral("svk")), 0);
        // The copy holds a profile exactly in the rows that trained the language.
        QCOMPARE(copy.hasStoredProfile(0), training);
    }
}

void MainWindowTest::saveAsQuestionSpeaksTheInterfaceLanguage_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("Czech") << 0 << QStringList{QString::fromUtf16(u"Ulo\u017Eit jako\u2026"), QString::fromUtf16(u"Neukl\u00E1dat")};
    QTest::newRow("English") << 1 << QStringList{QString::fromUtf16(u"Save as\u2026"), "Don't save"};
    QTest::newRow("Esperanto") << 2 << QStringList{QString::fromUtf16(u"Konservi kiel\u2026"), "Ne konservi"};
}

void MainWindowTest::saveAsQuestionSpeaksTheInterfaceLanguage()
{
    QFETCH(int, pick);
    QFETCH(QStringList, buttons);
    QTemporaryDir folder;
    QVERIFY(WriteFile(folder.filePath(QStringLiteral("plain")), "x"));
    // The data folder lies below a plain file, so the save at closing fails, and with Shown the
    // window's own question comes up.
    Program program(folder.filePath(QStringLiteral("plain/data")), Program::Offer::Shown);
    program.window->start();
    program.selector()->setCurrentIndex(pick);

    QStringList shown;
    // Queued before close(), which waits in the question box; the timer runs in that box's event
    // loop.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QAbstractButton *letGo = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            shown << button->text();
            // The button that lets the changes go is found by its role, as its text differs with
            // the language.
            if (box->buttonRole(button) == QMessageBox::RejectRole)
                letGo = button;
        }
        QVERIFY(letGo);
        // Closes the box, so that close() can return.
        letGo->click();
    });
    // Letting the changes go also writes a warning that names the file; it is announced here
    // because it is expected.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("quendra.xml")));
    QVERIFY(program.window->close());
    // The order of the buttons in a box depends on the platform's style, so both lists are sorted
    // before they are compared.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
}

void MainWindowTest::stopSignalEndsThroughTheShutDown_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("mode");
    // The mode is the second argument of the started program: it decides whether the training
    // screen is closed again or still open when the signal comes.
    QTest::newRow("SIGTERM") << int(SIGTERM) << "screen-closed";
    QTest::newRow("SIGINT while the training screen is open") << int(SIGINT) << "screen-open";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "screen-closed";
}

void MainWindowTest::stopSignalEndsThroughTheShutDown()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, mode);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quendra.xml"));
    {
        // The started program trains the language at position 0, so the file needs one before it
        // runs.
        LanguageDatabase first;
        first.appendLanguage(Slovak());
        QVERIFY(first.SaveDatabase(path).saved);
    }

    QProcess program;
    // What the program writes to standard error goes straight to the test's output; standard
    // output is kept apart to wait for "ready".
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUENDRA_STOPPED_PROGRAM), {folder.path(), mode});
    QVERIFY(program.waitForStarted());
    QByteArray said;
    // The output may come in pieces, so it is gathered until the whole line is there. A wait of 60
    // seconds without output ends the loop, and the check below fails.
    while (!said.contains("ready\n") && program.waitForReadyRead(60000))
        said += program.readAllStandardOutput();
    QVERIFY2(said.contains("ready\n"), said.constData());

    // The training is in the file before anything ends the program.
    LanguageDatabase trained;
    QCOMPARE(trained.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    QVERIFY(trained.hasStoredProfile(0));
    // Still one language: the German one has been added in memory but not saved.
    QCOMPARE(trained.languageCount(), 1);
    const QString lockPath = DatabaseLock(path).path();
    QVERIFY(QFileInfo::exists(lockPath));

    // kill() returns 0 when the signal was sent; what the program does with it shows below.
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(60000));
    // A process ended by the signal itself would count as crashed. A normal exit with code 0 means
    // it left through its own end.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The language added without a save came with the shut-down's.
    LanguageDatabase after;
    QCOMPARE(after.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    QCOMPARE(after.languageCount(), 2);
    QVERIFY(after.hasStoredProfile(0));
    QCOMPARE(after.findLanguage(QStringLiteral("ger")), 1);
    // The lock file is gone, so the next program can open the database for writing.
    QVERIFY(!QFileInfo::exists(lockPath));
}

void MainWindowTest::qtsOwnButtonsSpeakTheInterfaceLanguage_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Czech") << 0 << QString::fromUtf16(u"Zru\u0161it");
    QTest::newRow("English") << 1 << "Cancel";
    // Qt has no texts for this language, so its own English ones are expected and not Czech ones
    // left over.
    QTest::newRow("Esperanto, which Qt does not speak") << 2 << "Cancel";
}

void MainWindowTest::qtsOwnButtonsSpeakTheInterfaceLanguage()
{
    QFETCH(int, pick);
    QFETCH(QString, cancel);
    // Applies to every row here: without the file the Czech row cannot pass.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm")))
        QSKIP("Qt's translations are not installed (scripts/setup.sh installs them)");
    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    program.selector()->setCurrentIndex(pick);
    // Built after the selection, because the box takes its button texts when it is made.
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
    QVERIFY(program.window->close());
}

void MainWindowTest::readOnlyCopySaysSoAndStandsApart_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("title");
    QTest::newRow("Czech") << 0 << QString::fromUtf16(u"Quendra (jen pro \u010Dten\u00ED)");
    QTest::newRow("English") << 1 << "Quendra (read-only)";
    QTest::newRow("Esperanto") << 2 << "Quendra (nur por legado)";
}

void MainWindowTest::readOnlyCopySaysSoAndStandsApart()
{
    QFETCH(int, pick);
    QFETCH(QString, title);
    QTemporaryDir folder;
    // Started first, it gets the lock; the second window over the same folder becomes the
    // read-only one.
    Program first(folder.path());
    first.window->start();
    Program second(folder.path());
    second.window->start();
    QVERIFY(second.window->isReadOnly());

    first.selector()->setCurrentIndex(pick);
    second.selector()->setCurrentIndex(pick);
    // The same language is picked in both windows, so the addition in brackets comes from the
    // read-only state alone.
    QCOMPARE(first.window->windowTitle(), QStringLiteral("Quendra"));
    QCOMPARE(second.window->windowTitle(), title);
    // Not on top of the first: its middle stays in view.
    QVERIFY2(!second.window->frameGeometry().contains(first.window->frameGeometry().center()),
             qPrintable(QStringLiteral("%1 over %2").arg(QDebug::toString(second.window->frameGeometry()),
                                                          QDebug::toString(first.window->frameGeometry()))));
    QVERIFY(second.window->close());
    QVERIFY(first.window->close());
}

void MainWindowTest::defaultSizeShowsEveryCaptionWhole_data()
{
    QTest::addColumn<int>("pick");
    const QStringList languages = InterfaceLanguageCodes();
    // The position in the list of codes is used as the position in the selector, so both have to
    // be in the same order.
    for (int pick = 0; pick < languages.size(); ++pick)
        QTest::newRow(qPrintable(languages[pick])) << pick;
}

void MainWindowTest::defaultSizeShowsEveryCaptionWhole()
{
    QFETCH(int, pick);

    QTemporaryDir folder;
    Program program(folder.path());
    program.window->start();
    program.selector()->setCurrentIndex(pick);
    // Sizes are final only when the window is on screen; before that the controls may still have
    // the sizes they were made with.
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
    QApplication::processEvents();

    // 5340 / 15 is 356 pixels for the width, and 4455 / 15 is 297 for the height below: the least
    // size, which longer captions may exceed.
    QVERIFY(program.window->width() >= 5340 / 15);
    QVERIFY(program.window->height() >= 4455 / 15);
    for (QWidget *control : program.window->findChildren<QWidget *>()) {
        // Hidden controls take up no room, and without a name a failure could not be traced to its
        // control.
        if (!control->isVisible() || control->objectName().isEmpty())
            continue;
        // The larger of the size the content asks for and the minimum set by hand, taken
        // separately for width and height.
        const QSize needed = control->minimumSizeHint().expandedTo(control->minimumSize());
        QVERIFY2(control->width() >= needed.width() && control->height() >= needed.height(),
                 qPrintable(control->objectName()));
        QVERIFY2(program.window->rect().contains(control->geometry()), qPrintable(control->objectName()));
    }
    const auto *picture = program.window->findChild<QWidget *>(QStringLiteral("Image1"));
    QVERIFY(picture);
    // The picture keeps its size in every language, however much room the captions need.
    QCOMPARE(picture->size(), QSize(142, 246));
}

void MainWindowTest::pictureStandsOnATransparentBackground_data()
{
    QTest::addColumn<qreal>("ratio");  // device pixels per pixel
    QTest::newRow("ordinary screen") << 1.0;
    QTest::newRow("high-density screen") << 2.0;
}

void MainWindowTest::pictureStandsOnATransparentBackground()
{
    QFETCH(qreal, ratio);
    const QImage image = MagnifyingGlassImage(ratio);
    // The image is measured in device pixels: at ratio 2 it is 284 by 492.
    QCOMPARE(image.size(), QSize(142, 246) * ratio);
    QVERIFY(image.hasAlphaChannel());
    // Pixels count from 0, so the last column of an image 142 wide is 141.
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    for (QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    // The rim on the lens's left edge and the grip near the bottom are solid.
    QCOMPARE(qAlpha(image.pixel(QPoint(int(10 * ratio), int(70 * ratio)))), 255);
    // Positions are given for ratio 1 and scaled: at ratio 2 the grip is looked for at (142, 440).
    QCOMPARE(qAlpha(image.pixel(QPoint(int(71 * ratio), int(220 * ratio)))), 255);
}

void MainWindowTest::programFontHasEveryLetter()
{
    // An empty name means that no suitable font is installed, which would make the checks below
    // meaningless.
    const QString family = ProgramFontFamily();
    QVERIFY2(!family.isEmpty(), "no installed font has every Czech and Esperanto letter");
    QCOMPARE(QApplication::font().family(), family);
    // A raw font is one font without substitutes. Drawn text would silently take a missing letter
    // from another font, so only this shows whether the chosen one has it.
    const QRawFont font = QRawFont::fromFont(QApplication::font());
    for (QChar letter : QString::fromUtf16(u"\u010D\u0159\u016F\u017E\u011B\u0108\u0109\u0125\u0135\u016D\u015D\u011D"))
        QVERIFY2(font.supportsCharacter(letter), qPrintable(QString(letter)));
}

// The generated main() creates the application before any test runs, which the windows and fonts
// here need. The include below brings in the meta-object code for the class in this file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
