/*
 * Drives the training screen through its real widgets and checks what each run leaves in the
 * language database, the recorded messages and the text box. A test fills an AppContext with
 * languages first and then builds a Fixture over it, which wires up message recording and brings
 * the screen up. After a language is chosen, train() puts in a text and clicks the start button,
 * and the test compares database and screen with what it expects. Successful runs are compared
 * with hand-counted profiles, refused ones with an XML snapshot of the database taken beforehand.
 */
#include "gui/kit/appcontext.h"
#include "gui/screens/trainingscreen.h"
#include "shared/messagerecorder.h"
#include "shared/profileof.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quendra;

namespace {

// A training screen over context whose messages are recorded instead of shown.
struct Fixture {
    // The context is held by reference, so it must be declared before the fixture and outlive it.
    // Recording is set up before load() and activate(), so a message raised by either would be
    // counted too. The three widgets are looked up by object name, and renaming one in the screen
    // makes its pointer null here.
    explicit Fixture(AppContext &context)
        : screen(context, nullptr)
    {
        RecordMessages(context, messages);
        screen.load();
        screen.activate();
        text = screen.findChild<QPlainTextEdit *>("txtText");
        language = screen.findChild<QComboBox *>("cmbLanguage");
        start = screen.findChild<QPushButton *>("cmdStart");
    }

    // Replaces whatever the box holds, then clicks. The click is delivered synchronously, so
    // callers can check the results as soon as this returns.
    void train(const QString &sample)
    {
        text->setPlainText(sample);
        QTest::mouseClick(start, Qt::LeftButton);
    }

    TrainingScreen screen;
    QList<RecordedMessage> messages;
    // The screen owns these widgets; the fixture must not delete them.
    QPlainTextEdit *text;
    QComboBox *language;
    QPushButton *start;
};

const NewLanguage Xish{"xx", "Iksa", "iksština", "Xish", "la Iksa"};

// "Abba, ABBA!": the words abba and abba.
const std::vector<Frequency> Abba2{
    {"a", 4},  {"b", 4},   {"_a", 2},  {"ab", 2},  {"bb", 2},  {"ba", 2},
    {"a_", 2}, {"_ab", 2}, {"abb", 2}, {"bba", 2}, {"ba_", 2},
};

const QString Confirmation = QStringLiteral(
    "Findings made during the procession of the text have been successfully stored into the database of "
    "language characteristics.");

// Wraps a Frequencies element in a one-language file. The language carries the same code and names
// as Xish, which is why the refusal message can be searched for "Xish".
QByteArray DatabaseWith(const char *frequencies)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Languages><Language Code=\"xx\"><Description>"
                      "<NativeName>Iksa</NativeName><ForeignName Language=\"czc\">iksština</ForeignName>"
                      "<ForeignName Language=\"eng\">Xish</ForeignName><ForeignName Language=\"esp\">la Iksa"
                      "</ForeignName></Description><Statistics>")
           + frequencies + "</Statistics></Language></Languages>\n";
}

}  // namespace

// Lets QTest carry a profile as a data column. The macro specialises a Qt template, so it has to
// stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FrequencyProfile)

class TestTraining : public QObject {
    Q_OBJECT

private slots:
    // The first number given to ProfileOf is the sum of all counts. For Abba2 that is 8 for single
    // letters, 10 for pairs and 8 for triples, so 26. The word abc adds 3 letters, 4 pairs and 3
    // triples, which gives 36.
    void training_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<FrequencyProfile>("stored");

        QTest::newRow("first training stores the text's profile")
            << QStringList{"Abba, ABBA!"} << ProfileOf(26, Abba2);
        QTest::newRow("the same text twice doubles")
            << QStringList{"Abba, ABBA!", "abba abba"}
            << ProfileOf(52, {{"a", 8}, {"b", 8}, {"_a", 4}, {"ab", 4}, {"bb", 4}, {"ba", 4},
                              {"a_", 4}, {"_ab", 4}, {"abb", 4}, {"bba", 4}, {"ba_", 4}});
        // abc brings c, bc, c_, abc, bc_: new ones follow all older entries, by length.
        QTest::newRow("shared entries stay, new ones follow")
            << QStringList{"Abba, ABBA!", "abc"}
            << ProfileOf(36, {{"a", 5}, {"b", 5}, {"_a", 3}, {"ab", 3}, {"bb", 2}, {"ba", 2},
                              {"a_", 2}, {"_ab", 3}, {"abb", 2}, {"bba", 2}, {"ba_", 2},
                              {"c", 1}, {"bc", 1}, {"c_", 1}, {"abc", 1}, {"bc_", 1}});
        // The soft hyphen sits inside the first word and must not split it; tags, link, number and
        // symbol must add nothing, so the total stays 26.
        QTest::newRow("noise and invisible characters are not learnt")
            << QStringList{"Ab\u00ADba, <b>ABBA</b>! https://abba.example 1974 \U0001F3B5"} << ProfileOf(26, Abba2);
        QTest::newRow("an empty text creates an empty profile") << QStringList{""} << FrequencyProfile{0, {}};
        // The second run adds nothing to the 26, yet it still has to confirm, since one message
        // per text is expected.
        QTest::newRow("start again with the emptied box") << QStringList{"Abba, ABBA!", ""} << ProfileOf(26, Abba2);
    }

    // Every run confirms in the interface language, empties the text and keeps the selection.
    void training()
    {
        QFETCH(QStringList, texts);
        QFETCH(FrequencyProfile, stored);
        AppContext context;
        context.interfaceLanguage = QStringLiteral("eng");
        context.database.appendLanguage({"ces", "čeština", "čeština", "Czech", "la Ĉeĥa"});
        context.database.appendLanguage(Xish);
        Fixture fixture(context);
        // Index 1 is Xish, the second language appended, and the same index is used for the
        // database below.
        fixture.language->setCurrentIndex(1);

        for (const QString &text : texts)
            fixture.train(text);

        // Comparing optionals tells a missing profile from an empty one, which matters for the
        // empty text row.
        QCOMPARE(context.database.storedProfile(1), std::optional(stored));
        QVERIFY(!context.database.hasStoredProfile(0));
        QCOMPARE(fixture.messages.size(), texts.size());
        for (const RecordedMessage &message : fixture.messages) {
            QCOMPARE(message.icon, QMessageBox::Information);
            QCOMPARE(message.title, QStringLiteral("Quendra"));
            QCOMPARE(message.text, Confirmation);
            QVERIFY(!message.waitCursor);
        }
        QVERIFY(fixture.text->toPlainText().isEmpty());
        QCOMPARE(fixture.language->currentIndex(), 1);
    }

    void nothingSelectedTrainsNothing()
    {
        AppContext context;
        context.interfaceLanguage = QStringLiteral("czc");
        context.database.appendLanguage(Xish);
        // Taken before the fixture exists, so a change made by loading or activating the screen
        // would fail the test as well.
        const QByteArray before = context.database.toXml();
        Fixture fixture(context);
        // Although the database has a language, the screen must come up with none selected; the
        // rest of the test depends on it.
        QCOMPARE(fixture.language->currentIndex(), -1);

        fixture.train(QStringLiteral("Abba"));

        QCOMPARE(context.database.toXml(), before);
        QCOMPARE(fixture.messages.size(), 1);
        QCOMPARE(fixture.messages[0].icon, QMessageBox::Information);
        QVERIFY(!fixture.messages[0].text.isEmpty());
        // The message must be something other than the Czech success text, because nothing was
        // stored.
        QVERIFY(fixture.messages[0].text
                != QString::fromUtf8("Poznatky získané zpracováním textu byly úspěšně uloženy do databáze "
                                     "jazykových charakteristik."));
        QCOMPARE(fixture.text->toPlainText(), QStringLiteral("Abba"));
    }

    void refusedTrainingChangesNothing_data()
    {
        // Each file loads successfully despite its bad statistics, so the problem has to surface
        // during training.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");  // a word of the problem's description
        // One more "a" would take the count from 2147483647 past the largest 32-bit signed value.
        QTest::newRow("Value past the limit")
            << DatabaseWith("<Frequencies CorpusSize=\"100\"><Frequency Sequence=\"a\" Value=\"2147483647\"/>"
                            "</Frequencies>")
            << "a" << "2147483647";
        // Here only the total overflows. The text "a" yields at least a, _a and a_, and 2147483645
        // + 3 is already one past the limit, while the stored count of b is small and untouched.
        QTest::newRow("CorpusSize past the limit")
            << DatabaseWith("<Frequencies CorpusSize=\"2147483645\"><Frequency Sequence=\"b\" Value=\"5\"/>"
                            "</Frequencies>")
            << "a" << "2147483647";
        QTest::newRow("duplicate Sequence")
            << DatabaseWith("<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"a\" Value=\"1\"/>"
                            "<Frequency Sequence=\"a\" Value=\"1\"/></Frequencies>")
            << "a" << "twice";
        QTest::newRow("Value not a number")
            << DatabaseWith("<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"q\" Value=\"two\"/></Frequencies>")
            << "a" << "\"two\"";
    }

    // The user is told which language and why; the text stays for another try.
    void refusedTrainingChangesNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("quendra.xml"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing flushes the bytes to disk before LoadDatabase opens the same path.
        out.close();

        AppContext context;
        context.interfaceLanguage = QStringLiteral("eng");
        QCOMPARE(context.database.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
        const QByteArray before = context.database.toXml();
        Fixture fixture(context);
        fixture.language->setCurrentIndex(0);

        fixture.train(text);

        QCOMPARE(context.database.toXml(), before);
        QCOMPARE(fixture.messages.size(), 1);
        const RecordedMessage &message = fixture.messages[0];
        QCOMPARE(message.icon, QMessageBox::Warning);
        QCOMPARE(message.title, QStringLiteral("Quendra"));
        QVERIFY2(message.text.contains(QLatin1String("\"Xish\"")), qPrintable(message.text));
        QVERIFY2(message.text.contains(problem), qPrintable(message.text));
        QVERIFY(!message.waitCursor);
        // The cursor must be restored after the refusal too, not just while the message is up.
        QVERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(fixture.text->toPlainText(), text);
    }

};

// Widgets need a QApplication, which this main creates. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestTraining)
#include "tst_training.moc"
