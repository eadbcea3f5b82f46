/*
 * Checks the caption table three ways: its list and order of controls, the quality of its texts,
 * and what reaches the windows once captions are applied to them. The data methods build most of
 * their rows from CaptionTable() and InterfaceLanguageCodes(), so a new caption or language is
 * tested without a new row. CaptionOf() reads one text straight from the table, ShowIn() brings a
 * window to its captioned state, and Texts() takes a snapshot to compare before and after. Each
 * test that opens a real window builds its own AppContext; only the temporary folder is shared.
 */
#include "core/text/interfacelanguages.h"
#include "gui/database/addlanguagedialog.h"
#include "gui/kit/appcontext.h"
#include "gui/kit/captions.h"
#include "gui/kit/screen.h"
#include "shared/captioncheck.h"
#include "shared/interfacelanguagerows.h"
#include "shared/windowbyname.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quendra;

namespace {

// Goes through the table in order and returns the first row whose two names match byte for byte,
// case included. An empty control name finds the title row of the window.
QString CaptionOf(const char *window, const char *control, const QString &language)
{
    for (const Caption &caption : CaptionTable()) {
        if (qstrcmp(caption.window, window) == 0 && qstrcmp(caption.control, control) == 0)
            return CaptionIn(caption, language);
    }
    // A pair the table lacks gives an empty text, so a caller that compares two lookups has to
    // rule out the empty one first.
    return {};
}

// "window/control/language" ("title" for the title row): the name of a data row.
QByteArray RowName(const Caption &caption, const QString &language)
{
    // A title row has an empty control name, which would leave nothing between the slashes:
    // "frmTraining/title/czc" is easier to find in a report than "frmTraining//czc".
    return QByteArray(caption.window) + '/' + (*caption.control ? caption.control : "title") + '/'
           + language.toLatin1();
}

// A screen gets its captions as it does when it opens: load, then activation.
void ShowIn(QWidget *window, AppContext &context, const QString &language)
{
    // The language goes into the context first, because neither load() nor activate() takes it as
    // an argument.
    context.interfaceLanguage = language;
    if (auto *screen = qobject_cast<Screen *>(window)) {
        screen->load();
        screen->activate();
    } else {
        // The cast gives null for a window that is no Screen, which has no load or activation
        // step; its captions are applied directly.
        ApplyCaptions(window, language);
    }
}

// Title and every caption of a window, by object name.
QMap<QString, QString> Texts(QWidget *window)
{
    // The map is keyed by object name, so of two controls with the same name only the last one's
    // text is kept.
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("(title)"), window->windowTitle());
    for (QLabel *label : window->findChildren<QLabel *>())
        texts.insert(label->objectName(), label->text());
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts.insert(button->objectName(), button->text());
    return texts;
}

}  // namespace

// Qt Test runs the private slots in the order declared here, and calls a method whose name ends in
// _data first, to fill the rows for its namesake.
class CaptionsTest : public QObject {
    Q_OBJECT

private slots:
    void tableListsEveryControlInOrder();
    void lettersAreSingleCodePoints_data();
    void lettersAreSingleCodePoints();
    void everyTextIsWholeAndPrecomposed_data();
    void everyTextIsWholeAndPrecomposed();
    void titlesRepeatTheButtonsThatOpenTheWindows_data();
    void titlesRepeatTheButtonsThatOpenTheWindows();
    void captionsReachTheRealWindows_data();
    void captionsReachTheRealWindows();
    void unknownLanguageChangesNothing_data();
    void unknownLanguageChangesNothing();
    void unknownWindowChangesNothing_data();
    void unknownWindowChangesNothing();
    void windowsOverAWindowKeepTheirCaptions();

private:
    // One folder for the whole run, handed to every window CreateWindow() makes; it is removed
    // with the test object.
    QTemporaryDir m_folder;
};

void CaptionsTest::tableListsEveryControlInOrder()
{
    // The lists are compared position by position, so a row added, moved or removed in the table
    // has to change here as well. An entry that ends in a slash is a title row; frmMain has none.
    QStringList expected{
        "frmMain/cmdMenu_0", "frmMain/cmdMenu_1", "frmMain/cmdMenu_2", "frmMain/cmdMenu_3",
        "frmTraining/", "frmTraining/lblText", "frmTraining/lblLanguage", "frmTraining/cmdAddLanguage",
        "frmTraining/lblStart", "frmTraining/cmdStart", "frmTraining/lblStartMsgBox",
        "frmBrowsing/", "frmBrowsing/lblLanguage", "frmBrowsing/lblStatistics", "frmBrowsing/lblCompare",
        "frmBrowsing/cmdCompare", "frmBrowsing/lblDifference", "frmBrowsing/lblMap",
        "frmIdentification/", "frmIdentification/lblText", "frmIdentification/lblStart",
        "frmIdentification/cmdStart", "frmIdentification/lblMethod", "frmIdentification/lblLanguage", "frmIdentification/lblAlternativeLanguages",
        "frmIdentification/lblSegments",
        "frmTranslation/", "frmTranslation/lblSourceText", "frmTranslation/lblParameters",
        "frmTranslation/lblSourceLanguage", "frmTranslation/lblTargetLanguage", "frmTranslation/lblEngine",
        "frmTranslation/lblStart", "frmTranslation/cmdStart", "frmTranslation/lblTargetText",
        "frmAddLanguage/", "frmAddLanguage/lblCode", "frmAddLanguage/lblNativeName",
    };
    // lblForeignNameCZC, lblForeignNameENG...: one label for each interface language.
    for (int language = 0; language < InterfaceLanguageCount; ++language)
        expected << QStringLiteral("frmAddLanguage/") + QString::fromLatin1(ForeignNameControl("lbl", language));
    // The two buttons follow the labels for the languages, which is why they cannot stand in the
    // list above.
    expected << "frmAddLanguage/cmdAdd" << "frmAddLanguage/cmdCancel";
    QStringList actual;
    for (const Caption &caption : CaptionTable())
        actual << QString::fromLatin1(caption.window) + QLatin1Char('/') + QString::fromLatin1(caption.control);
    QCOMPARE(actual, expected);
}

void CaptionsTest::lettersAreSingleCodePoints_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Czech menu") << "frmMain" << "cmdMenu_1" << "czc" << QString::fromUtf16(u"Prohl\u00ED\u017Een\u00ED");
    QTest::newRow("Esperanto C circumflex, h circumflex")
        << "frmAddLanguage" << "lblForeignNameCZC" << "esp" << QString::fromUtf16(u"Nomo en la \u0108e\u0125a:");
    QTest::newRow("Esperanto c circumflex, u breve")
        << "frmTraining" << "lblLanguage" << "esp"
        << QString::fromUtf16(u"2. Elektu la lingvon de tiu \u0109i teksto a\u016D aldonu novan lingvon:");
    QTest::newRow("Esperanto j circumflex")
        << "frmBrowsing" << "lblStatistics" << "esp"
        << QString::fromUtf16(u"2. Statistikaj karakteriza\u0135oj de tiu \u0109i lingvo:");
    QTest::newRow("English title") << "frmTranslation" << "" << "eng" << QString::fromUtf16(u"Translating");
}

void CaptionsTest::lettersAreSingleCodePoints()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    // The byte arrays from toLatin1() live until the end of the whole expression, so the pointers
    // CaptionOf() receives stay valid during the search.
    QCOMPARE(CaptionOf(window.toLatin1(), control.toLatin1(), language), expected);
}

void CaptionsTest::everyTextIsWholeAndPrecomposed_data()
{
    QTest::addColumn<QString>("text");
    for (const Caption &caption : CaptionTable()) {
        for (const QString &language : InterfaceLanguageCodes())
            QTest::newRow(RowName(caption, language).constData()) << CaptionIn(caption, language);
    }
}

// No text missing in any language, and no letter written as a letter and a combining mark.
void CaptionsTest::everyTextIsWholeAndPrecomposed()
{
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    // Form C joins a letter and its mark where one character exists for both: c and U+030C become
    // U+010D, so a text written in two parts differs from its normalized form.
    QCOMPARE(text, text.normalized(QString::NormalizationForm_C));
    // Form C leaves a mark alone when no joined character exists for it. Such a text equals its
    // normalized form, and only this look at each character finds it.
    for (QChar character : text)
        QVERIFY2(character.category() != QChar::Mark_NonSpacing, qPrintable(text));
}

void CaptionsTest::titlesRepeatTheButtonsThatOpenTheWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("opener");   // the window that has the button
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("language");
    // The order is that of the menu buttons: index 2 pairs frmIdentification with cmdMenu_2.
    const char *screens[] = {"frmTraining", "frmBrowsing", "frmIdentification", "frmTranslation"};
    for (const QString &language : InterfaceLanguageCodes()) {
        const QByteArray code = language.toLatin1();
        for (int index = 0; index < 4; ++index) {
            QTest::addRow("%s/%s", screens[index], code.constData())
                << screens[index] << "frmMain" << QStringLiteral("cmdMenu_%1").arg(index) << language;
        }
        // The add-language dialog is opened from the training screen, so its title is compared
        // with a button there and not with one of the menu.
        QTest::addRow("frmAddLanguage/%s", code.constData())
            << "frmAddLanguage" << "frmTraining" << "cmdAddLanguage" << language;
    }
}

void CaptionsTest::titlesRepeatTheButtonsThatOpenTheWindows()
{
    QFETCH(QString, window);
    QFETCH(QString, opener);
    QFETCH(QString, button);
    QFETCH(QString, language);
    const QString title = CaptionOf(window.toLatin1(), "", language);
    // Without this check two missing rows would give two empty texts, and the comparison below
    // would pass.
    QVERIFY(!title.isEmpty());
    QCOMPARE(title, CaptionOf(opener.toLatin1(), button.toLatin1(), language));
}

void CaptionsTest::captionsReachTheRealWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    for (const Caption &caption : CaptionTable()) {
        for (const QString &language : InterfaceLanguageCodes()) {
            QTest::newRow(RowName(caption, language).constData())
                << QString::fromLatin1(caption.window) << QString::fromLatin1(caption.control) << language
                << CaptionIn(caption, language);
        }
    }
}

void CaptionsTest::captionsReachTheRealWindows()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, language);
    QFETCH(QString, expected);

    // Declared before the window, so it is destroyed after it.
    AppContext context;
    const std::unique_ptr<QWidget> shown = CreateWindow(window, context, m_folder.path());
    QVERIFY(shown);
    // Captions are chosen by the window's object name, so a wrong name here would explain every
    // failure that follows.
    QCOMPARE(shown->objectName(), window);
    ShowIn(shown.get(), context, language);

    // An empty control name stands for the title row, for which there is no child to look up.
    if (control.isEmpty()) {
        QCOMPARE(shown->windowTitle(), expected);
        return;
    }
    QWidget *target = shown->findChild<QWidget *>(control);
    QVERIFY2(target, qPrintable(QStringLiteral("%1 has no control %2").arg(window, control)));
    if (auto *label = qobject_cast<QLabel *>(target))
        QCOMPARE(label->text(), expected);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        QCOMPARE(button->text(), expected);
    else
        QFAIL(qPrintable(QStringLiteral("%1 is neither a label nor a button").arg(control)));
}

void CaptionsTest::unknownLanguageChangesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("language");
    const char *windows[] = {"frmMain", "frmTraining", "frmBrowsing", "frmIdentification", "frmTranslation",
                             "frmAddLanguage"};
    for (const char *window : windows) {
        // Three ways to miss: no code, a known code in the wrong case, and a code that is no
        // interface language.
        QTest::addRow("%s/empty", window) << window << QString();
        QTest::addRow("%s/upper case", window) << window << "ENG";
        QTest::addRow("%s/other code", window) << window << "ger";
    }
}

void CaptionsTest::unknownLanguageChangesNothing()
{
    QFETCH(QString, window);
    QFETCH(QString, language);

    AppContext context;
    const std::unique_ptr<QWidget> shown = CreateWindow(window, context, m_folder.path());
    QVERIFY(shown);
    // English first, so that a change back to the design's Czech would show.
    ApplyCaptions(shown.get(), QStringLiteral("eng"));
    // Taken after the English captions are set, so the comparison covers the title and the text of
    // every named label and button.
    const QMap<QString, QString> before = Texts(shown.get());
    ApplyCaptions(shown.get(), language);
    QCOMPARE(Texts(shown.get()), before);
}

void CaptionsTest::unknownWindowChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    // The one row that must change. It shows that the controls built in the test can be reached,
    // so that "unchanged" in the other rows means the window's name was refused.
    QTest::newRow("the training screen") << "frmTraining" << true;
    QTest::newRow("other case") << "frmtraining" << false;
    QTest::newRow("longer name") << "frmTraining2" << false;
    QTest::newRow("no name") << "" << false;
}

void CaptionsTest::unknownWindowChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(bool, known);

    // A plain QWidget is enough, since captions find their place by object names and not by class.
    QWidget window;
    window.setObjectName(name);
    window.setWindowTitle(QStringLiteral("x"));
    auto *label = new QLabel(QStringLiteral("x"), &window);
    label->setObjectName(QStringLiteral("lblText"));
    auto *button = new QPushButton(QStringLiteral("x"), &window);
    button->setObjectName(QStringLiteral("cmdStart"));

    ApplyCaptions(&window, QStringLiteral("eng"));
    const QString unchanged = QStringLiteral("x");
    QCOMPARE(window.windowTitle(), known ? QStringLiteral("Training") : unchanged);
    QCOMPARE(label->text(), known ? QStringLiteral("1. Insert text in a known language:") : unchanged);
    QCOMPARE(button->text(), known ? QStringLiteral("Start training") : unchanged);
}

void CaptionsTest::windowsOverAWindowKeepTheirCaptions()
{
    // A window owned by another (the add-language dialog over the training
    // screen) is not part of it, even where control names meet.
    QWidget window;
    window.setObjectName(QStringLiteral("frmTraining"));
    // The dialog is a child in the object tree, so a search through all descendants of the window
    // would find its button too.
    auto *dialog = new QDialog(&window);
    auto *foreign = new QPushButton(QStringLiteral("x"), dialog);
    foreign->setObjectName(QStringLiteral("cmdStart"));
    auto *own = new QPushButton(QStringLiteral("x"), &window);
    own->setObjectName(QStringLiteral("cmdStart"));

    ApplyCaptions(&window, QStringLiteral("esp"));
    // The window's own button has to change, or the check on the other one would also pass when
    // nothing was applied.
    QCOMPARE(own->text(), QStringLiteral("Startu trejnadon"));
    QCOMPARE(foreign->text(), QStringLiteral("x"));
}

// Supplies main() with an application object. The class is declared in a .cpp file, so its
// generated meta-object code has to be included below.
QTEST_MAIN(CaptionsTest)
#include "tst_captions.moc"
