/*
 * Checks how the program's windows answer the Enter key and how they share out extra room when
 * enlarged. Each data row names a window and some of its controls; the test builds that window
 * through OpenWindow, which owns a temporary folder, a context with two languages and the window
 * itself, and finds the controls by object name. Keys are sent while a ClosingWindowsOver is
 * alive, because a click may open a modal window whose event loop would otherwise hold the test.
 * The resizing test compares sizes taken before and after, calling Settle each time before it
 * measures.
 */
#include "gui/app/mainwindow.h"
#include "gui/kit/appcontext.h"
#include "gui/kit/screen.h"
#include "shared/controls.h"
#include "shared/messagerecorder.h"
#include "shared/windowbyname.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace quendra;

namespace {

// A window of the program over its own context and folder, as a user has it open.
class OpenWindow {
public:
    explicit OpenWindow(const QString &name)
    {
        // Both folders point into the temporary one, which is removed together with this object,
        // so one window's files cannot influence the next test.
        m_context.programFolder = m_folder.path();
        m_context.dataFolder = m_folder.path();
        m_context.interfaceLanguage = QStringLiteral("eng");
        // Attached before the window is created, so that messages raised during its creation can
        // already be recorded.
        RecordMessages(m_context, messages);
        // Nothing leaves the machine when a test starts a translation.
        QFile settings(m_folder.filePath(QStringLiteral("quendra.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Translation]\nGoogleTranslateAddress=none\nSysTranAddress=none\n");
        // The languages go in before CreateWindow, so the window finds them when it loads.
        for (const NewLanguage &language :
             {NewLanguage{"eng", "English", "angli\u010Dtina", "English", "la Angla"},
              NewLanguage{"ger", "Deutsch", "n\u011Bm\u010Dina", "German", "la Germana"}})
            m_context.database.appendLanguage(language);

        m_window = CreateWindow(name, m_context, m_folder.path());
        // A MainWindow is brought up by start(), while a Screen is loaded, activated and shown
        // here, in that order. Anything else, a null pointer included, ends the run, since no test
        // can go on without its window.
        if (auto *main = qobject_cast<MainWindow *>(m_window.get())) {
            // The context the main window hands out is hooked as well, and before start(), so that
            // messages raised there during start-up land in the same list.
            RecordMessages(main->context(), messages);
            main->start();
        } else if (auto *screen = qobject_cast<Screen *>(m_window.get())) {
            screen->load();
            screen->activate();
            screen->show();
        } else {
            qFatal("no window %s", qPrintable(name));
        }
    }

    QWidget *window() const { return m_window.get(); }
    template <typename T> T *control(const QString &name) const { return ControlByName<T>(*m_window, name); }

    // The translation screen's choices made, so that its start button is enabled.
    void chooseTranslation()
    {
        control<QPlainTextEdit>(QStringLiteral("txtSourceText"))->setPlainText(QStringLiteral("Good morning"));
        control<QComboBox>(QStringLiteral("cmbSourceLanguage"))->setCurrentIndex(0);
        control<QComboBox>(QStringLiteral("cmbTargetLanguage"))->setCurrentIndex(0);
        // Picked by its text, so the order of the engines does not matter. findText() gives -1 for
        // a text that is not there, which would leave the box with nothing selected.
        auto *engine = control<QComboBox>(QStringLiteral("cmbEngine"));
        engine->setCurrentIndex(engine->findText(QStringLiteral("Google Translate")));
    }

    // Declared ahead of the context and the window, so it is destroyed after them and outlives
    // whatever may still report to it.
    QList<RecordedMessage> messages;

private:
    QTemporaryDir m_folder;
    AppContext m_context;
    // Members are destroyed in reverse order: the window goes first, while the context it was
    // built on and the folder still exist.
    std::unique_ptr<QWidget> m_window;
};

// While it lives, a window that opens over window (a screen, the add-language
// dialog) is closed as soon as it shows, so a click that opens one returns.
class ClosingWindowsOver {
public:
    explicit ClosingWindowsOver(QWidget *window)
    {
        // The window under test is only compared with the active modal one. It may be modal
        // itself, and without that comparison the timer would close it too.
        QObject::connect(&m_timer, &QTimer::timeout, [window] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != window)
                modal->close();
        });
        // With an interval of zero the timer fires whenever an event loop has dealt with its
        // pending events, the nested loop of a modal window included. That is how the close gets
        // through while the click has not yet returned.
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};

// The first round of events may post further ones, such as layout requests, which the second round
// delivers. Activating the layout then carries out any recalculation still outstanding, so that
// sizes read afterwards belong to the new geometry.
void Settle(QWidget *window)
{
    QApplication::processEvents();
    QApplication::processEvents();
    if (window->layout())
        window->layout()->activate();
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOnASelectorPressesNoButton_data();
    void enterOnASelectorPressesNoButton();
    void enlargingGivesTheRoomToTextBoxesAndLists_data();
    void enlargingGivesTheRoomToTextBoxesAndLists();
};

void WindowsTest::initTestCase()
{
    // The tests close one window after another within a single QApplication, and Qt would
    // otherwise quit when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
}

void WindowsTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("training, add a language") << "frmTraining" << "cmdAddLanguage" << int(Qt::Key_Return);
    QTest::newRow("training, start") << "frmTraining" << "cmdStart" << int(Qt::Key_Return);
    // Qt gives Return and the keypad's Enter separate key codes, so the same button is tried with
    // both.
    QTest::newRow("training, start by the keypad's Enter") << "frmTraining" << "cmdStart" << int(Qt::Key_Enter);
    QTest::newRow("browsing, compare") << "frmBrowsing" << "cmdCompare" << int(Qt::Key_Return);
    QTest::newRow("identification, start") << "frmIdentification" << "cmdStart" << int(Qt::Key_Return);
    QTest::newRow("translation, start") << "frmTranslation" << "cmdStart" << int(Qt::Key_Return);
    QTest::newRow("add language, cancel") << "frmAddLanguage" << "cmdCancel" << int(Qt::Key_Return);
    QTest::newRow("main, training") << "frmMain" << "cmdMenu_0" << int(Qt::Key_Return);
    QTest::newRow("main, translation") << "frmMain" << "cmdMenu_3" << int(Qt::Key_Return);
}

void WindowsTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);

    OpenWindow open(window);
    if (window == QLatin1String("frmTranslation"))
        open.chooseTranslation();
    auto *target = open.control<QPushButton>(button);
    // A disabled button ignores the key, so that case is reported here and not as a puzzling count
    // of zero below.
    QVERIFY(target->isEnabled());
    target->setFocus();
    QSignalSpy clicks(target, &QAbstractButton::clicked);

    {
        // Must be at work before the key is sent, because a click that opens a modal window
        // returns only once that window has closed.
        const ClosingWindowsOver closing(open.window());
        QTest::keyClick(target, Qt::Key(key));
    }

    QCOMPARE(clicks.size(), 1);
}

void WindowsTest::enterOnASelectorPressesNoButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("selector");
    QTest::newRow("training") << "frmTraining" << "cmbLanguage";
    QTest::newRow("browsing") << "frmBrowsing" << "cmbLanguage_1";
    QTest::newRow("identification") << "frmIdentification" << "cmbMethod";
    QTest::newRow("translation") << "frmTranslation" << "cmbEngine";
}

// A screen has no default button: Enter after a pick must not start the work.
void WindowsTest::enterOnASelectorPressesNoButton()
{
    QFETCH(QString, window);
    QFETCH(QString, selector);

    OpenWindow open(window);
    if (window == QLatin1String("frmTranslation"))
        open.chooseTranslation();
    QVERIFY(QTest::qWaitForWindowExposed(open.window()));
    auto *target = open.control<QComboBox>(selector);
    target->setFocus();
    // A QSignalSpy can be neither copied nor moved, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    for (QPushButton *button : open.window()->findChildren<QPushButton *>())
        clicks.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
    // Without any button the loop over the spies would pass without having checked anything.
    QVERIFY(!clicks.empty());

    {
        const ClosingWindowsOver closing(open.window());
        QTest::keyClick(target, Qt::Key_Return);
    }

    for (const auto &spy : clicks)
        QCOMPARE(spy->size(), 0);
    QVERIFY(open.messages.isEmpty());
    // Enter must not have closed the window either, as it could in a dialog.
    QVERIFY(open.window()->isVisible());
}

void WindowsTest::enlargingGivesTheRoomToTextBoxesAndLists_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("growing");  // controls that take a share of the room
    QTest::addColumn<int>("columns");          // how many of them stand side by side
    QTest::addColumn<bool>("taller");          // whether they take the new height too, or keep their own

    QTest::newRow("training") << "frmTraining" << QStringList{"txtText"} << 1 << true;
    // Two lists side by side: if the window becomes 300 pixels wider, each should gain 150, while
    // both gain the whole extra height.
    QTest::newRow("browsing") << "frmBrowsing" << QStringList{"lstStatistics_0", "lstStatistics_1"} << 2 << true;
    QTest::newRow("identification") << "frmIdentification" << QStringList{"txtText"} << 1 << true;
    QTest::newRow("translation") << "frmTranslation" << QStringList{"txtSourceText", "txtTargetText"} << 2 << true;
    // The boxes count as one column, so each gains the full extra width, but none may be taller
    // than its size hint.
    QTest::newRow("add language")
        << "frmAddLanguage"
        << QStringList{"txtCode", "txtNativeName", "txtForeignNameCZC", "txtForeignNameENG", "txtForeignNameESP"}
        << 1 << false;
    // With no growing controls the loop over them does nothing, and only the buttons are checked.
    QTest::newRow("main") << "frmMain" << QStringList{} << 1 << false;
}

void WindowsTest::enlargingGivesTheRoomToTextBoxesAndLists()
{
    QFETCH(QString, window);
    QFETCH(QStringList, growing);
    QFETCH(int, columns);
    QFETCH(bool, taller);

    OpenWindow open(window);
    QWidget *shown = open.window();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    Settle(shown);
    QMap<QString, QSize> before;
    for (QWidget *control : shown->findChildren<QWidget *>()) {
        if (!control->objectName().isEmpty())
            before.insert(control->objectName(), control->size());
    }
    // The window grows by half in each direction: 600 x 400 gains 300 x 200.
    const QSize extra(shown->width() / 2, shown->height() / 2);
    const QSize enlarged = shown->size() + extra;

    shown->resize(enlarged);
    Settle(shown);
    // The shares below are worked out from the size asked for, so they mean nothing unless the
    // window really got it.
    QCOMPARE(shown->size(), enlarged);

    for (const QString &name : growing) {
        const QSize now = open.control<QWidget>(name)->size();
        const QSize grown = now - before.value(name);
        // Side by side, each takes its share of the new width; a pixel goes to rounding.
        QVERIFY2(qAbs(grown.width() - extra.width() / columns) <= 1,
                 qPrintable(QStringLiteral("%1 grew %2 of %3 pixels").arg(name).arg(grown.width()).arg(extra.width())));
        // Controls that do not share the height are held against their own size hint and not
        // against their earlier height.
        if (taller)
            QVERIFY2(qAbs(grown.height() - extra.height()) <= 1, qPrintable(name));
        else
            QVERIFY2(now.height() <= open.control<QWidget>(name)->sizeHint().height(), qPrintable(name));
    }
    const QList<QPushButton *> buttons = shown->findChildren<QPushButton *>();
    QVERIFY(!buttons.isEmpty());
    for (QPushButton *button : buttons) {
        // Buttons keep their size. One without an object name was not recorded and would be
        // compared with an invalid QSize, so it fails here.
        QCOMPARE(button->size(), before.value(button->objectName()));
        // The height must also be the natural one, which is the size hint raised to the minimum
        // size where that is larger. A button stretched from the start would pass the comparison
        // above but not this one.
        QCOMPARE(button->height(), button->sizeHint().expandedTo(button->minimumSize()).height());
    }
}

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
