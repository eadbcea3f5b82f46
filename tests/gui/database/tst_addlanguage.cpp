/*
 * Exercises the add-language dialog, both directly and through the training screen's button, and
 * the selector that lists the languages. A modal dialog blocks its caller, so a test that opens
 * one first hands its steps to WhenDialogOpens. They run from a timer inside the dialog's own
 * event loop, type through FillBoxes and close through CloseBy; only then does the code after
 * exec() or after the click continue. The outcome is read from the dialog's Result and
 * newLanguage(), from the database's XML and from the selector.
 */
#include "gui/database/addlanguagedialog.h"
#include "gui/kit/appcontext.h"
#include "gui/kit/languageselector.h"
#include "gui/screens/trainingscreen.h"
#include "shared/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>

using namespace quendra;

namespace {

// The order matters: the first text of a list given to FillBoxes goes into the first box named
// here, and so on, and the tests that read the boxes back collect the texts in the same order.
const char *const BoxNames[] = {"txtCode", "txtNativeName", "txtForeignNameCZC", "txtForeignNameENG",
                                "txtForeignNameESP"};

QLineEdit *Box(QWidget *dialog, const char *name)
{
    return ControlByName<QLineEdit>(*dialog, QString::fromLatin1(name));
}

// Sets as many boxes as there are texts and leaves the rest alone, so {"qq"} fills in the code
// only. The list must not be longer than BoxNames.
void FillBoxes(QWidget *dialog, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        Box(dialog, BoxNames[i])->setText(texts[i]);
}

// Runs action on the modal dialog once it is open, then lets the caller's exec() return.
void WhenDialogOpens(std::function<void(AddLanguageDialog *)> action)
{
    // The timer fires on the next pass through an event loop, which is the one the dialog starts,
    // so this has to be called before exec() or before the click that opens the dialog. The action
    // itself is copied, but whatever it captures by reference must live until the dialog has
    // closed.
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<AddLanguageDialog *>(QApplication::activeModalWidget());
        // Ends the whole run, because with some other modal window open nothing would be left to
        // close it and the test could wait for ever.
        if (!dialog)
            qFatal("the add-language dialog is not open");
        action(dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);  // a failed step must not leave the test waiting
    });
}

// The ways a user closes the dialog.
enum class Closing { AddButton, Enter, CancelButton, Escape, CloseBox };

// The keys are sent to the dialog itself and not to a box or a button, so it is the dialog as a
// whole that has to answer Enter and Escape, wherever the focus happens to be.
void CloseBy(AddLanguageDialog *dialog, Closing closing)
{
    switch (closing) {
    case Closing::AddButton:
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdAdd"), Qt::LeftButton);
        break;
    case Closing::Enter:
        QTest::keyClick(dialog, Qt::Key_Return);
        break;
    case Closing::CancelButton:
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        break;
    case Closing::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Closing::CloseBox:
        // Delivers a close event to the dialog, as the button in its title bar does.
        dialog->close();
        break;
    }
}

// The last Language of a document written out as element names, attributes and
// texts, so that its shape and order can be compared in one line.
QString LastLanguageShape(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QString shape;
    // Counts the open elements: the root stands at 1, a Language directly below it at 2, its
    // Description at 3.
    int depth = 0;
    while (!reader.atEnd()) {
        // An empty element is reported as a start followed by an end, so the short form
        // <Statistics/> and the long form give the same shape.
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // Each Language directly below the root starts the text afresh, so that after the loop
            // only the last one is left. Another element following it below the root would be
            // added to the shape and make the comparison fail.
            if (depth == 2 && reader.name() == QLatin1String("Language"))
                shape.clear();
            // The root's own tag is left out.
            if (depth < 2)
                continue;
            // Attribute values are written without quotation marks, as in <Language Code=epo>, and
            // in the order in which the document has them.
            shape += QLatin1Char('<') + reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                shape += QLatin1Char(' ') + attribute.name().toString() + QLatin1Char('=')
                         + attribute.value().toString();
            shape += QLatin1Char('>');
        } else if (reader.isCharacters() && !reader.isWhitespace() && depth > 1) {
            // Text arrives already unescaped, so an ampersand appears as a plain character. Text
            // made up of whitespace alone is dropped, which makes indentation irrelevant, while
            // the spaces in " Deutsch " are kept.
            shape += reader.text().toString();
        } else if (reader.isEndElement()) {
            // Written before depth goes down, so that the end tag is judged at the same depth as
            // its start tag.
            if (depth >= 2)
                shape += QLatin1String("</") + reader.name().toString() + QLatin1Char('>');
            --depth;
        }
    }
    // A document that cannot be parsed gives a text that equals no expected shape, so the
    // comparison fails and shows the parser's reason.
    return reader.hasError() ? QStringLiteral("unreadable: ") + reader.errorString() : shape;
}

}  // namespace

// Lets Closing serve as a column of test data. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace, and ahead of the first use.
Q_DECLARE_METATYPE(Closing)

class TestAddLanguage : public QObject {
    Q_OBJECT

private slots:
    void closing_data()
    {
        // Only the button for adding and Enter may end with a true Result; the other three ways
        // must leave it false.
        QTest::addColumn<Closing>("closing");
        QTest::addColumn<bool>("result");
        QTest::newRow("cmdAdd") << Closing::AddButton << true;
        QTest::newRow("Enter") << Closing::Enter << true;
        QTest::newRow("cmdCancel") << Closing::CancelButton << false;
        QTest::newRow("Escape") << Closing::Escape << false;
        QTest::newRow("close box") << Closing::CloseBox << false;
    }

    // Each opening follows one that ended with Add, so a Result left over from
    // it shows up as a wrong outcome.
    void closing()
    {
        QFETCH(Closing, closing);
        QFETCH(bool, result);
        AppContext context;
        context.interfaceLanguage = QStringLiteral("eng");
        // One dialog object serves both openings, since a leftover Result could only survive in
        // the same object.
        AddLanguageDialog dialog(context, nullptr);

        WhenDialogOpens([](AddLanguageDialog *open) {
            FillBoxes(open, {"xx", "Xx", "xx cz", "xx en", "xx eo"});
            CloseBy(open, Closing::AddButton);
        });
        dialog.exec();
        // Unless the first opening ended with true, the second would have nothing to inherit and
        // the test would prove nothing.
        QVERIFY(dialog.Result);

        // Starts out false, so that steps which never ran fail the check as well.
        bool openedClean = false;
        WhenDialogOpens([&](AddLanguageDialog *open) {
            // Read before anything is typed or pressed, so it shows the state the opening itself
            // produced.
            openedClean = !open->Result;
            FillBoxes(open, {"yy", "Yy", "yy cz", "yy en", "yy eo"});
            CloseBy(open, closing);
        });
        dialog.exec();
        QVERIFY(openedClean);
        QCOMPARE(dialog.Result, result);
        QVERIFY(dialog.isHidden());
        // The texts of the second opening can be read after each way of closing, cancelling
        // included, so it is Result that tells whether they count.
        QCOMPARE(dialog.newLanguage().code, QStringLiteral("yy"));
    }

    void reopeningEmptiesEveryBoxInTheCurrentLanguage()
    {
        AppContext context;
        context.interfaceLanguage = QStringLiteral("eng");
        AddLanguageDialog dialog(context, nullptr);
        // Every box gets a text of its own, so a box that the second opening passes over would
        // give itself away.
        WhenDialogOpens([](AddLanguageDialog *open) {
            FillBoxes(open, {"a", "b", "c", "d", "e"});
            CloseBy(open, Closing::AddButton);
        });
        dialog.exec();

        // Changed while the same dialog object lives on, so the captions have to be set at each
        // opening; those set when the dialog was built would still be English.
        context.interfaceLanguage = QStringLiteral("esp");
        QStringList textsAtOpening;
        QString title;
        QString czechLabel;
        WhenDialogOpens([&](AddLanguageDialog *open) {
            // Collected while the dialog is open and before anything is typed, because the state
            // at opening is what counts.
            for (const char *name : BoxNames)
                textsAtOpening << Box(open, name)->text();
            title = open->windowTitle();
            czechLabel = open->findChild<QLabel *>("lblForeignNameCZC")->text();
            CloseBy(open, Closing::CancelButton);
        });
        dialog.exec();
        QCOMPARE(textsAtOpening, QStringList({"", "", "", "", ""}));
        QCOMPARE(title, QString::fromUtf8("Aldonu novan lingvon"));
        QCOMPARE(czechLabel, QString::fromUtf8("Nomo en la \u0108e\u0125a:"));
    }

    // Coming back to the dialog from another program activates it again; what
    // was typed in this opening must survive that.
    void laterActivationKeepsTypedText()
    {
        AppContext context;
        context.interfaceLanguage = QStringLiteral("czc");
        AddLanguageDialog dialog(context, nullptr);
        QString codeAfterActivation;
        WhenDialogOpens([&](AddLanguageDialog *open) {
            // Only the code is typed, so the last check also relies on the dialog accepting a
            // language that was given nothing else.
            FillBoxes(open, {"qq"});
            // Stands in for the return from another program.
            open->activate();
            codeAfterActivation = Box(open, "txtCode")->text();
            CloseBy(open, Closing::Enter);
        });
        dialog.exec();
        QCOMPARE(codeAfterActivation, QStringLiteral("qq"));
        QVERIFY(dialog.Result);
    }

    void addAppendsTheLanguageAsTyped_data()
    {
        // shape is what LastLanguageShape() must give for the saved database. entry is the line in
        // the selector: the code in capitals, a space and the name in the interface language,
        // which is English in this test.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("entry");
        // The code stays epo in the document and becomes EPO only in the selector.
        QTest::newRow("lower-case code")
            << QStringList{"epo", "Esperanto", "esperanto", "Esperanto", "Esperanto"}
            << "<Language Code=epo><Description><NativeName>Esperanto</NativeName>"
               "<ForeignName Language=czc>esperanto</ForeignName><ForeignName Language=eng>Esperanto</ForeignName>"
               "<ForeignName Language=esp>Esperanto</ForeignName></Description><Statistics></Statistics></Language>"
            << "EPO Esperanto";
        // The shape is built from parsed text, so this row shows that spaces and markup survive
        // being written and read again, whatever escapes the document uses for them.
        QTest::newRow("upper case, spaces and markup kept")
            << QStringList{"DE", " Deutsch ", "<němčina>", "German & co", "la Germana"}
            << "<Language Code=DE><Description><NativeName> Deutsch </NativeName>"
               "<ForeignName Language=czc><němčina></ForeignName><ForeignName Language=eng>German & co</ForeignName>"
               "<ForeignName Language=esp>la Germana</ForeignName></Description><Statistics></Statistics></Language>"
            << "DE German & co";
        QTest::newRow("names empty")
            << QStringList{"x", "", "", "", ""}
            << "<Language Code=x><Description><NativeName></NativeName>"
               "<ForeignName Language=czc></ForeignName><ForeignName Language=eng></ForeignName>"
               "<ForeignName Language=esp></ForeignName></Description><Statistics></Statistics></Language>"
            << "X ";
    }

    // Through the training screen's button: the new language is the last one,
    // and the refilled selector lists it last with nothing selected.
    void addAppendsTheLanguageAsTyped()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, shape);
        QFETCH(QString, entry);
        AppContext context;
        context.interfaceLanguage = QStringLiteral("eng");
        // With one language there beforehand, being last differs from being the only one.
        context.database.appendLanguage({"ces", "čeština", "čeština", "Czech", "la Ĉeĥa"});
        TrainingScreen screen(context, nullptr);
        screen.load();
        auto *selector = screen.findChild<QComboBox *>("cmbLanguage");
        // The existing language is selected first, so the final check for index 1 really sees the
        // selection move to the new one.
        selector->setCurrentIndex(0);

        WhenDialogOpens([&](AddLanguageDialog *open) {
            FillBoxes(open, typed);
            CloseBy(open, Closing::AddButton);
        });
        // Returns only after the dialog has closed, which is why the steps had to be queued first.
        QTest::mouseClick(screen.findChild<QPushButton *>("cmdAddLanguage"), Qt::LeftButton);

        QCOMPARE(context.database.languageCount(), 2);
        QCOMPARE(LastLanguageShape(context.database.toXml()), shape);
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->itemText(0), QStringLiteral("CES Czech"));
        QCOMPARE(selector->itemText(1), entry);
        // The language just added is the one to train.
        QCOMPARE(selector->currentIndex(), 1);
    }

    void unusableEntriesAreRefusedAndKept_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("interfaceLanguage");
        // Holds just the beginning of the message, in the interface language of the row; the test
        // compares with startsWith(), so the message may go on after it.
        QTest::addColumn<QString>("words");
        QTest::newRow("empty code") << QStringList{"", "n", "c", "e", "o"} << "eng" << QString::fromUtf8("“Code” cannot be used: it is empty");
        // Positions count from 1, so the character after the c is at 2. A second control character
        // follows, but the message has to name the first.
        QTest::newRow("control character in the code")
            << QStringList{QString::fromUtf8("c\x01\x1B[31m"), "n", "c", "e", "o"} << "czc"
            << QString::fromUtf8("„Kód“ nelze použít: obsahuje řídicí znak U+0001 na pozici 2");
        // A tab is called by its name, where other control characters are given as a code point.
        QTest::newRow("tab in the code") << QStringList{"a\tb", "n", "c", "e", "o"} << "esp"
                                         << QString::fromUtf8("„Kodo“ ne uzeblas: ĝi enhavas tabon");
        QTest::newRow("escape in a name") << QStringList{"abc", "n", "c", QString::fromUtf8("x\x1B"), "o"} << "eng"
                                          << QString::fromUtf8("“Name in English” cannot be used");
        // The database of every row holds "slo".
        QTest::newRow("a code there in capitals") << QStringList{"SLO", "n", "c", "e", "o"} << "eng"
            << QString::fromUtf8("“Code” cannot be used: the language SLO Slovak already has this code");
        // Letter case does not make a code different: SLO, slo and sLo all clash with the stored
        // slo. The message names the language already there in the interface language, so it reads
        // Slovak, Slovenština or Slovaka.
        QTest::newRow("a code there as it is") << QStringList{"slo", "n", "c", "e", "o"} << "czc"
            << QString::fromUtf8("„Kód“ nelze použít: tento kód už má jazyk SLO Slovenština");
        QTest::newRow("a code there in mixed case") << QStringList{"sLo", "n", "c", "e", "o"} << "esp"
            << QString::fromUtf8("„Kodo“ ne uzeblas: la lingvo SLO Slovaka jam havas tiun kodon");
        QTest::newRow("byte order mark before a name") << QStringList{"abc", QChar(0xFEFF) + QStringLiteral("n"), "c", "e", "o"}
            << "eng" << QString::fromUtf8("“Name in the language itself” cannot be used: it begins with U+FEFF");
        // A QLineEdit cuts its text at 32767 characters by default, so the box needs a higher
        // limit for the message to count all 40000.
        QTest::newRow("a name too long for a box") << QStringList{"abc", "n", "c", QString(40000, 'e'), "o"} << "eng"
            << QString::fromUtf8("“Name in English” cannot be used: it has 40000 characters, and it may have at most 32767");
    }

    // A box that cut a long text would lose the end of a name without a word to the user. It has
    // to take everything, so that an overlong name can be refused with a message when it is added.
    void pastedNameIsTakenWhole()
    {
        AppContext context;
        AddLanguageDialog dialog(context, nullptr);
        const QString pasted(1400000, QLatin1Char('n'));
        QApplication::clipboard()->setText(pasted);
        QLineEdit *box = Box(&dialog, "txtNativeName");
        // Pasting works without an event loop, so the dialog need not be opened here.
        box->paste();
        QCOMPARE(box->text().size(), pasted.size());
    }

    void unusableEntriesAreRefusedAndKept()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, interfaceLanguage);
        QFETCH(QString, words);
        AppContext context;
        context.interfaceLanguage = interfaceLanguage;
        context.database.appendLanguage({"slo", "Slovensky", "Slovenština", "Slovak", "Slovaka"});
        QStringList messages;
        context.messageHook = [&messages](QMessageBox::Icon, const QString &, const QString &text, const QString &) {
            messages << text;
        };
        AddLanguageDialog dialog(context, nullptr);

        bool stayedOpen = false;
        QStringList kept;
        // A refused entry leaves the dialog open, so its state is read first and the dialog is
        // then cancelled to let exec() return. Had it closed after all, stayedOpen would be false
        // and fail the check below.
        WhenDialogOpens([&](AddLanguageDialog *open) {
            FillBoxes(open, typed);
            CloseBy(open, Closing::AddButton);
            stayedOpen = open->isVisible();
            for (const char *name : BoxNames)
                kept << Box(open, name)->text();
            CloseBy(open, Closing::CancelButton);
        });
        dialog.exec();
        QVERIFY(stayedOpen);
        QCOMPARE(kept, typed);
        // One attempt gives one message, even for the row whose code holds two control characters.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(words), qPrintable(messages.first()));
        QVERIFY(!dialog.Result);
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<Closing>("closing");
        QTest::newRow("cmdCancel") << Closing::CancelButton;
        QTest::newRow("Escape") << Closing::Escape;
        QTest::newRow("close box") << Closing::CloseBox;
    }

    void cancellingChangesNothing()
    {
        QFETCH(Closing, closing);
        AppContext context;
        context.interfaceLanguage = QStringLiteral("eng");
        context.database.appendLanguage({"ces", "čeština", "čeština", "Czech", "la Ĉeĥa"});
        context.database.appendLanguage({"eng", "English", "angličtina", "English", "la Angla"});
        // Comparing the complete document catches a change anywhere in what the database writes,
        // not just an extra language.
        const QByteArray before = context.database.toXml();
        TrainingScreen screen(context, nullptr);
        screen.load();
        auto *selector = screen.findChild<QComboBox *>("cmbLanguage");
        // The second entry is chosen because a selector that was refilled and put back on its
        // first entry would then be noticed.
        selector->setCurrentIndex(1);

        WhenDialogOpens([&](AddLanguageDialog *open) {
            // All five boxes are filled in, so it is the way of closing alone that keeps the
            // language out.
            FillBoxes(open, {"xx", "Xx", "xx", "xx", "xx"});
            CloseBy(open, closing);
        });
        QTest::mouseClick(screen.findChild<QPushButton *>("cmdAddLanguage"), Qt::LeftButton);

        QCOMPARE(context.database.toXml(), before);
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->currentIndex(), 1);
    }

    void fillLanguageSelector()
    {
        AppContext context;
        QComboBox selector;
        FillLanguageSelector(&selector, context.database, QStringLiteral("czc"));
        // An empty database gives an empty selector, for which Qt reports the index -1.
        QCOMPARE(selector.count(), 0);
        QCOMPARE(selector.currentIndex(), -1);

        context.database.appendLanguage({"ces", "čeština", "čeština", "Czech", "la Ĉeĥa"});
        // Two languages may share a code here: appendLanguage() takes both, and each must get an
        // entry of its own.
        context.database.appendLanguage({"ces", "česky", "čeština 2", "Czech 2", "la Ĉeĥa 2"});
        FillLanguageSelector(&selector, context.database, QStringLiteral("czc"));
        selector.setCurrentIndex(1);

        // A refill in another language discards the selection without
        // announcing a language nobody picked.
        int announced = 0;
        // Connected after the selection above, so only the refill can raise the count. Clearing a
        // QComboBox and adding a first item normally change the current index and emit this
        // signal, so the refill has to keep it quiet.
        connect(&selector, &QComboBox::currentIndexChanged, &selector, [&announced] { ++announced; });
        FillLanguageSelector(&selector, context.database, QStringLiteral("esp"));
        QCOMPARE(selector.count(), 2);
        QCOMPARE(selector.itemText(0), QString::fromUtf8("CES la Ĉeĥa"));
        QCOMPARE(selector.itemText(1), QString::fromUtf8("CES la Ĉeĥa 2"));
        QCOMPARE(selector.currentIndex(), -1);
        QCOMPARE(announced, 0);
    }
};

QTEST_MAIN(TestAddLanguage)
#include "tst_addlanguage.moc"
