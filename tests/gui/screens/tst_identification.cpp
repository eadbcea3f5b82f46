/*
 * Tests the screen that names the language of a typed text. A test fills the fixture's empty
 * database with languages of its own, enters a text, clicks the start button and reads the two
 * result labels, the recorded messages and the questions asked. The languages are trained so that
 * their order of closeness to the text is known beforehand, or so that the two ranking methods
 * disagree. The settings file lives in a temporary folder and is read by load(), so a method
 * written to it takes effect only after the screen is loaded again.
 */
#include "core/statistics/identificationsettings.h"
#include "core/statistics/identifier.h"
#include "gui/kit/progressanimation.h"
#include "gui/screens/identificationscreen.h"
#include "gui/screens/noanswertext.h"
#include "shared/captioncheck.h"
#include "shared/controls.h"
#include "shared/filebytes.h"
#include "shared/interfacelanguagerows.h"
#include "shared/messagerecorder.h"
#include "shared/profileof.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quendra;

namespace {

// The text to identify; language k is trained with it and k times with a word
// it does not share, so that a larger k is farther from the text.
const QString TextToIdentify = QStringLiteral("kočka leze dírou");
// Shares no letter with the text, so each training with it only lowers the shares of what the
// language has in common with the text.
const QString ForeignWord = QStringLiteral("wxyq");

// Adds to what the language has already been trained with and replaces nothing; the ranks below
// are built from such repeated calls.
void Train(LanguageDatabase &database, int position, const QString &text)
{
    database.mergeIntoStoredProfile(position, ProfileOfText(text));
}

// Appends a language named "Name<k>" in English that lies at rank k from the text.
void AddLanguageAtRank(LanguageDatabase &database, int rank, const QString &englishName)
{
    // The names follow the code in the order native, Czech, English, Esperanto. Rank 2 makes the
    // code l2 and the names native2, jazyk2, the given English name and lingvo2, so a test can
    // tell which name the screen took.
    const int position = database.appendLanguage({QStringLiteral("l%1").arg(rank), QStringLiteral("native%1").arg(rank),
                                                  QStringLiteral("jazyk%1").arg(rank), englishName,
                                                  QStringLiteral("lingvo%1").arg(rank)});
    // Rank 0 gets the text alone, so its profile equals that of the text. Rank 2 gets the text
    // once and the foreign word twice, so the n-grams of the text make up a smaller part of its
    // corpus.
    Train(database, position, TextToIdentify);
    for (int i = 0; i < rank; ++i)
        Train(database, position, ForeignWord);
}

// An opened identification screen with an empty database and a temporary folder that serves as
// both program and data folder and goes away with the fixture. The database is filled after the
// screen has loaded, and identifying still has to find the new languages. The question hook keeps
// a pointer to this object, so a fixture has to stay where it was built.
class Fixture {
public:
    explicit Fixture(const QString &interfaceLanguage = QStringLiteral("eng"))
    {
        QVERIFY(m_folder.isValid());
        context.programFolder = m_folder.path();
        context.dataFolder = m_folder.path();
        context.interfaceLanguage = interfaceLanguage;
        RecordMessages(context, messages);
        // Notes each question and returns the prepared reply. answer is read when the question
        // comes, so a test can set it after construction.
        context.questionHook = [this](const QString &text) {
            questions.append(text);
            return answer;
        };
        screen.load();
        screen.activate();
    }

    void provideClip()
    {
        // Left to the tests that need the clip, since the constructor provides none; the path
        // comes from the build as a macro. QFile::copy does not overwrite, so a second call on the
        // same fixture fails.
        QVERIFY(QFile::copy(QStringLiteral(QUENDRA_PROGRESS_CLIP),
                            FileInFolder(m_folder.path(), QString::fromLatin1(ProgressClipFileName))));
    }

    template <typename T> T *control(const char *name)
    {
        return ControlByName<T>(screen, QString::fromLatin1(name));
    }

    void identify(const QString &text)
    {
        // setPlainText replaces the old text, so each call starts from the given one alone. The
        // results can be read as soon as the click returns.
        control<QPlainTextEdit>("txtText")->setPlainText(text);
        QTest::mouseClick(control<QPushButton>("cmdStart"), Qt::LeftButton);
    }
    // Steps through the selector with the arrow keys, as a user picks.
    void pickMethod(RankingMethod method)
    {
        auto *selector = control<QComboBox>("cmbMethod");
        const int wanted = selector->findData(int(method));
        QVERIFY(wanted >= 0);
        // The bound on the steps ends the loop even if a key moves nothing; the comparison below
        // then reports it.
        for (int step = 0; step < selector->count() && selector->currentIndex() != wanted; ++step)
            QTest::keyClick(selector, selector->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(selector->currentIndex(), wanted);
    }
    void writeSettings(const QByteArray &settings)
    {
        // Opening for writing drops what the file held before. The file is closed when this
        // function returns, so its content is complete before the screen reads it.
        QFile file(FileInFolder(context.dataFolder, QStringLiteral("quendra.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size());
    }
    QString language() { return control<QLabel>("lblLanguageText")->text(); }
    QString alternatives() { return control<QLabel>("lblAlternativeLanguagesText")->text(); }

    AppContext context;
    IdentificationScreen screen{context, nullptr};
    QList<RecordedMessage> messages;
    QStringList questions;
    bool answer = false;  // to every question
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

}  // namespace

// Slots ending in _data fill the table of the slot they are named after; the others are the tests.
// They share no fixture, so a pick, a message or a settings file of one does not reach the next.
class TestIdentification : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirCaptions_data();
    void controlsCarryTheirCaptions();
    void namesTheClosestAndUpToThreeAlternatives_data();
    void namesTheClosestAndUpToThreeAlternatives();
    void namesFollowTheInterfaceLanguage();
    void separatorOnlyAfterAShownName_data();
    void separatorOnlyAfterAShownName();
    void emptyDatabaseSaysThereIsNothingToCompareWith();
    void damagedProfileIsReportedAndTheDatabaseKept();
    void damagedProfileIsRepairedOnYesAfterABackup();
    void animationPlaysOnlyWhileTheRankingRuns();
    void missingClipChangesOnlyTheAnimation();
    void loadEmptiesTextAndResults();
    void usesTheConfiguredMethod_data();
    void usesTheConfiguredMethod();
    void methodSelectorSpeaksTheInterfaceLanguage_data();
    void methodSelectorSpeaksTheInterfaceLanguage();
    void pickedMethodIsRememberedAndAnswersAtOnce();
    void methodThatCannotBeKeptStillHolds();
    void likelihoodShowsEachLanguagesConfidence_data();
    void likelihoodShowsEachLanguagesConfidence();
    void reasonInsteadOfALanguage_data();
    void reasonInsteadOfALanguage();
    void everyReasonHasItsOwnText();
    void scriptIsNamed_data();
    void scriptIsNamed();
    void colorsATextOfSeveralLanguagesBySpan_data();
    void colorsATextOfSeveralLanguagesBySpan();
};

void TestIdentification::controlsCarryTheirCaptions_data()
{
    AddInterfaceLanguageRows();
}

void TestIdentification::controlsCarryTheirCaptions()
{
    QFETCH(QString, interfaceLanguage);
    Fixture fixture(interfaceLanguage);
    VerifyCaptions(fixture.screen, interfaceLanguage);
    // A failed check in the helper only returns from the helper, so the test has to stop itself.
    if (QTest::currentTestFailed())
        return;
    // The result labels show outside text: names as they stand in the file.
    QCOMPARE(fixture.control<QLabel>("lblLanguageText")->textFormat(), Qt::PlainText);
    QCOMPARE(fixture.control<QLabel>("lblAlternativeLanguagesText")->textFormat(), Qt::PlainText);
    QVERIFY(fixture.control<QLabel>("lblLanguageText")->font().bold());
    QVERIFY(fixture.control<QLabel>("lblAlternativeLanguagesText")->font().bold());
}

void TestIdentification::namesTheClosestAndUpToThreeAlternatives_data()
{
    QTest::addColumn<std::vector<int>>("ranksInDocumentOrder");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("alternatives");
    // The ranks stand in the order the languages are added, which is mostly not the order of
    // closeness, so an answer in database order fails. With five languages the one at rank 4 is
    // dropped, as no more than three alternatives are named.
    QTest::newRow("one language") << std::vector<int>{0} << "Name0" << "";
    QTest::newRow("two languages") << std::vector<int>{1, 0} << "Name0" << "Name1";
    QTest::newRow("four languages") << std::vector<int>{2, 0, 3, 1} << "Name0" << "Name1, Name2, Name3";
    QTest::newRow("five languages") << std::vector<int>{3, 0, 4, 1, 2} << "Name0" << "Name1, Name2, Name3";
}

void TestIdentification::namesTheClosestAndUpToThreeAlternatives()
{
    QFETCH(std::vector<int>, ranksInDocumentOrder);
    QFETCH(QString, language);
    QFETCH(QString, alternatives);
    Fixture fixture;
    for (int rank : ranksInDocumentOrder)
        AddLanguageAtRank(fixture.context.database, rank, QStringLiteral("Name%1").arg(rank));
    // Compared at the end: identifying reads the profiles and must not add the text to one of
    // them.
    const QByteArray before = fixture.context.database.toXml();

    // Twice: the labels are emptied and filled again with the same result.
    for (int run = 0; run < 2; ++run) {
        fixture.identify(TextToIdentify);
        QCOMPARE(fixture.language(), language);
        QCOMPARE(fixture.alternatives(), alternatives);
    }
    QCOMPARE(fixture.control<QPlainTextEdit>("txtText")->toPlainText(), TextToIdentify);
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.context.database.toXml(), before);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestIdentification::namesFollowTheInterfaceLanguage()
{
    Fixture fixture(QStringLiteral("esp"));
    AddLanguageAtRank(fixture.context.database, 1, QStringLiteral("Name1"));
    AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.language(), QStringLiteral("lingvo0"));
    QCOMPARE(fixture.alternatives(), QStringLiteral("lingvo1"));
}

void TestIdentification::separatorOnlyAfterAShownName_data()
{
    QTest::addColumn<QStringList>("namesByRank");
    QTest::addColumn<QString>("alternatives");
    // A separator comes before a name once the label holds some text, and an empty name still
    // takes one of the three places. Empty first: nothing, then Two without a separator, then a
    // separator and Three. Empty second: One, a separator with nothing behind it, another
    // separator and Three. With only empty names the label stays empty throughout.
    QTest::newRow("empty first alternative") << QStringList{"Zero", "", "Two", "Three"} << "Two, Three";
    QTest::newRow("empty second alternative") << QStringList{"Zero", "One", "", "Three"} << "One, , Three";
    QTest::newRow("empty last alternative") << QStringList{"Zero", "One", "Two", ""} << "One, Two, ";
    QTest::newRow("only empty alternatives") << QStringList{"Zero", "", ""} << "";
    QTest::newRow("empty closest language") << QStringList{"", "One"} << "One";
}

void TestIdentification::separatorOnlyAfterAShownName()
{
    QFETCH(QStringList, namesByRank);
    QFETCH(QString, alternatives);
    Fixture fixture;
    for (int rank = 0; rank < namesByRank.size(); ++rank)
        AddLanguageAtRank(fixture.context.database, rank, namesByRank.at(rank));
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.language(), namesByRank.first());
    QCOMPARE(fixture.alternatives(), alternatives);
}

void TestIdentification::emptyDatabaseSaysThereIsNothingToCompareWith()
{
    Fixture fixture;
    // The label for the language also carries the reason when there is no language to name; no
    // message is raised for it.
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.language(), QStringLiteral("The database holds no language to compare the text with."));
    QCOMPARE(fixture.alternatives(), QString());
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.context.database.languageCount(), 0);
}

void TestIdentification::damagedProfileIsReportedAndTheDatabaseKept()
{
    Fixture fixture;
    AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
    QByteArray xml = fixture.context.database.toXml();
    // A second language whose stored count is not a number.
    const QByteArray damaged =
        "<Language Code=\"ger\"><Description><NativeName>Deutsch</NativeName>"
        "<ForeignName Language=\"czc\">Němčina</ForeignName><ForeignName Language=\"eng\">German</ForeignName>"
        "<ForeignName Language=\"esp\">Germana</ForeignName></Description>"
        "<Statistics><Frequencies CorpusSize=\"3\"><Frequency Sequence=\"a\" Value=\"x3\"/>"
        "</Frequencies></Statistics></Language>";
    // The last closing tag is that of the root, so the insert adds a second language behind Name0.
    // lastIndexOf gives -1 when nothing is found, hence the check before the result is used.
    const qsizetype end = xml.lastIndexOf("</");
    QVERIFY(end > 0);
    xml.insert(end, damaged);
    // The broken count does not stop the load: the language is accepted and counted like the
    // other, and it is identifying that has to cope with it.
    QCOMPARE(fixture.context.database.loadXml(xml).outcome, LoadReport::Outcome::Loaded);
    QCOMPARE(fixture.context.database.languageCount(), 2);
    const QByteArray before = fixture.context.database.toXml();

    // Told once, and identified with the other language every time.
    for (int round = 0; round < 3; ++round) {
        fixture.identify(TextToIdentify);
        QCOMPARE(fixture.language(), QStringLiteral("Name0"));
        QCOMPARE(fixture.alternatives(), QString());
    }
    QCOMPARE(fixture.messages.size(), 1);
    const RecordedMessage &message = fixture.messages.front();
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.title, QStringLiteral("Quendra"));
    QVERIFY2(message.text.contains(QLatin1String("German")), qPrintable(message.text));
    QVERIFY2(message.text.contains(QLatin1String("x3")), qPrintable(message.text));
    QVERIFY2(message.text.contains(QLatin1String("left out")), qPrintable(message.text));
    QCOMPARE(fixture.questions.size(), 1);  // answered No: nothing changes
    QCOMPARE(fixture.context.database.toXml(), before);
    QVERIFY(fixture.control<ProgressAnimation>("anmInProgress")->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestIdentification::damagedProfileIsRepairedOnYesAfterABackup()
{
    Fixture fixture;
    // The reply has to be set before the first identify, which asks the question.
    fixture.answer = true;
    AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
    QByteArray xml = fixture.context.database.toXml();
    // One unreadable count and one good one. The repair is expected to drop a and keep b with its
    // 3, so the profile becomes a corpus of 3 with b alone.
    xml.insert(xml.lastIndexOf("</"),
               "<Language Code=\"ger\"><Description><NativeName>Deutsch</NativeName>"
               "<ForeignName Language=\"czc\">Němčina</ForeignName><ForeignName Language=\"eng\">German</ForeignName>"
               "<ForeignName Language=\"esp\">Germana</ForeignName></Description>"
               "<Statistics><Frequencies CorpusSize=\"3\"><Frequency Sequence=\"a\" Value=\"x3\"/>"
               "<Frequency Sequence=\"b\" Value=\"3\"/></Frequencies></Statistics></Language>");
    // The file on disk gets the same bytes as the database in memory, because the backup is
    // compared with them below.
    QVERIFY(WriteFile(fixture.context.databasePath(), xml));
    QCOMPARE(fixture.context.database.loadXml(xml).outcome, LoadReport::Outcome::Loaded);

    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.questions.size(), 1);
    const QStringList backups = QDir(fixture.folder()).entryList({QStringLiteral("quendra.xml.damaged-*")});
    QCOMPARE(backups.size(), 1);
    QCOMPARE(ReadFile(QDir(fixture.folder()).filePath(backups.front())), xml);
    QCOMPARE(fixture.context.database.storedProfile(1), ProfileOf(3, {{"b", 3}}));

    // With the profile repaired there is nothing left to report: still one message and one
    // question, and German now appears among the alternatives.
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.messages.size(), 1);
    QCOMPARE(fixture.questions.size(), 1);
    QCOMPARE(fixture.alternatives(), QStringLiteral("German"));
}

void TestIdentification::animationPlaysOnlyWhileTheRankingRuns()
{
    Fixture fixture;
    fixture.provideClip();
    AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
    // A first run fills the label. Without it the empty label seen before the second ranking would
    // prove nothing.
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.language(), QStringLiteral("Name0"));

    // Runs in the one pass of pending events before the ranking.
    bool visibleBeforeRanking = false;
    // A text the label does not show, so that a callback that did not run cannot be mistaken for
    // an emptied label.
    QString labelBeforeRanking = QStringLiteral("not run");
    auto *animation = fixture.control<ProgressAnimation>("anmInProgress");
    // Queued, so it waits in the event queue until the screen handles pending events inside
    // identify. There the animation has to be visible and the old answer already cleared. The
    // lambda refers to local variables, so it must have run before the test returns; the
    // processEvents call below also sees to that.
    QMetaObject::invokeMethod(
        &fixture.screen,
        [&] {
            visibleBeforeRanking = !animation->isHidden();
            labelBeforeRanking = fixture.language();
        },
        Qt::QueuedConnection);
    fixture.identify(TextToIdentify);
    QCoreApplication::processEvents();  // a screen that skipped its pass runs it here, too late
    QVERIFY(visibleBeforeRanking);
    QCOMPARE(labelBeforeRanking, QString());
    QCOMPARE(fixture.language(), QStringLiteral("Name0"));
    QVERIFY(animation->isHidden());
}

void TestIdentification::missingClipChangesOnlyTheAnimation()
{
    Fixture fixture;  // its program folder holds no clip
    AddLanguageAtRank(fixture.context.database, 1, QStringLiteral("Name1"));
    AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.language(), QStringLiteral("Name0"));
    QCOMPARE(fixture.alternatives(), QStringLiteral("Name1"));
    QVERIFY(fixture.messages.empty());
    QVERIFY(fixture.control<ProgressAnimation>("anmInProgress")->isHidden());
}

void TestIdentification::loadEmptiesTextAndResults()
{
    Fixture fixture;
    AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
    fixture.identify(TextToIdentify);
    QVERIFY(!fixture.language().isEmpty());
    fixture.screen.load();
    QCOMPARE(fixture.control<QPlainTextEdit>("txtText")->toPlainText(), QString());
    QCOMPARE(fixture.language(), QString());
    QCOMPARE(fixture.alternatives(), QString());
}

namespace {

// Two languages the methods order differently: "Holding" holds every n-gram
// of the text (a few times over) among a mass of three short words repeated
// (of more than one kind, so that the text is not unlike it), "Spread" most of the text among
// words spread thin. The distance names Spread, the likelihood Holding.
void AddLanguagesTheMethodsOrderApart(LanguageDatabase &database)
{
    // 130 rounds of three words make 390 short words against 6 copies of the text. The shares are
    // thus far from those of the text, which the distance punishes, while no n-gram of the text is
    // missing, which the likelihood rewards.
    const int holding = database.appendLanguage({"hld", "h", "h", "Holding", "h"});
    Train(database, holding, (TextToIdentify + u' ').repeated(6) + QStringLiteral(" oo ko le").repeated(130));
    const int spread = database.appendLanguage({"spr", "s", "s", "Spread", "s"});
    // 14 letters, none of them in the text, give 14 * 14 = 196 words. The third letter is picked
    // by the sum of the two character codes: for ff that is 204, and 204 % 14 = 8 gives t, so the
    // word is fft. The words are the same in each run, and so is the ranking.
    const QString letters = QStringLiteral("fghjmnpstvwxyq");
    QString words;
    for (QChar first : letters)
        for (QChar second : letters)
            words += QString(first) + second + letters.at((first.unicode() + second.unicode()) % letters.size()) + u' ';
    // Most of the text too, so that the likelihood is all but sure of Holding, not certain.
    Train(database, spread, words + QStringLiteral("kočka leze dírax"));

    // Checks the premise on the Identifier itself, without the screen. If the training no longer
    // sets the methods apart, the failure shows here; callers ask currentTestFailed() and stop, as
    // a failed check leaves only this function.
    Identifier identifier;
    identifier.refresh(database, QLocale::system(), RankingMethod::Distance);
    QCOMPARE(identifier.rank(TextToIdentify).codes.front(), QStringLiteral("spr"));
    identifier.refresh(database, QLocale::system(), RankingMethod::Likelihood);
    QCOMPARE(identifier.rank(TextToIdentify).codes.front(), QStringLiteral("hld"));
}

}  // namespace

void TestIdentification::usesTheConfiguredMethod_data()
{
    QTest::addColumn<QByteArray>("settings");  // quendra.ini; empty: none
    QTest::addColumn<bool>("likelihood");
    QTest::newRow("no settings") << QByteArray() << false;
    QTest::newRow("distance") << QByteArray("[Identification]\nMethod=distance\n") << false;
    QTest::newRow("likelihood") << QByteArray("[Identification]\nMethod=likelihood\n") << true;
    QTest::newRow("unknown method") << QByteArray("[Identification]\nMethod=guess\n") << false;
}

// The setting is read when the screen opens; the selector shows it.
void TestIdentification::usesTheConfiguredMethod()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, likelihood);
    Fixture fixture;
    if (!settings.isEmpty())
        fixture.writeSettings(settings);
    AddLanguagesTheMethodsOrderApart(fixture.context.database);
    if (QTest::currentTestFailed())
        return;
    // The constructor loaded the screen before the file was written, so it has to load again to
    // read the setting.
    fixture.screen.load();
    QCOMPARE(fixture.control<QComboBox>("cmbMethod")->currentText(),
             likelihood ? QStringLiteral("Likelihood") : QStringLiteral("Distance"));

    fixture.identify(TextToIdentify);
    const QString answer = likelihood ? QStringLiteral("Holding") : QStringLiteral("Spread");
    const QString other = likelihood ? QStringLiteral("Spread") : QStringLiteral("Holding");
    QVERIFY2(fixture.language().startsWith(answer), qPrintable(fixture.language()));
    QVERIFY2(fixture.alternatives().startsWith(other), qPrintable(fixture.alternatives()));
}

void TestIdentification::methodSelectorSpeaksTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("czc") << "czc" << QStringList{"Vzdálenost", "Věrohodnost"};
    QTest::newRow("eng") << "eng" << QStringList{"Distance", "Likelihood"};
    QTest::newRow("esp") << "esp" << QStringList{"Distanco", "Verŝajneco"};
}

void TestIdentification::methodSelectorSpeaksTheInterfaceLanguage()
{
    QFETCH(QString, interfaceLanguage);
    QFETCH(QStringList, entries);
    Fixture fixture(interfaceLanguage);
    auto *selector = fixture.control<QComboBox>("cmbMethod");
    QCOMPARE(EntriesOf(*selector), entries);
    QCOMPARE(selector->count(), int(Scorers().size()));
    QVERIFY(!selector->isEditable());
    QCOMPARE(fixture.control<QLabel>("lblMethod")->buddy(), selector);
    // Beside Identify, on its row.
    fixture.screen.show();
    // The layout gives the controls their places once the window is shown, so the positions are
    // read after that.
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.screen));
    const QRect start = fixture.control<QPushButton>("cmdStart")->geometry();
    QVERIFY(selector->geometry().left() > start.right());
    QVERIFY(selector->geometry().center().y() > start.top() && selector->geometry().center().y() < start.bottom());
}

// A pick is kept in quendra.ini at once and shows the new method's answer
// for the text already identified; the next opening starts with it.
void TestIdentification::pickedMethodIsRememberedAndAnswersAtOnce()
{
    Fixture fixture;
    AddLanguagesTheMethodsOrderApart(fixture.context.database);
    if (QTest::currentTestFailed())
        return;
    // A comment and a section that have nothing to do with the method. Keeping the pick must leave
    // them as they stand at the head of the file.
    fixture.writeSettings("; mine\n[Translation]\nTimeoutSeconds=7\n");
    fixture.identify(TextToIdentify);
    QCOMPARE(fixture.language(), QStringLiteral("Spread"));

    // No click on the start button follows: the pick alone has to replace the answer for the text
    // identified before.
    fixture.pickMethod(RankingMethod::Likelihood);
    // All but sure, which is not rounded to certainty.
    Identifier identifier;
    identifier.refresh(fixture.context.database, QLocale::system(), RankingMethod::Likelihood);
    // Above 0.995 the confidence would round to 100 per cent, though another language is still in
    // the running. The screen is expected to show >99% instead, and <1% for the other.
    QVERIFY(identifier.rank(TextToIdentify).confidences.front() > 0.995);
    QCOMPARE(fixture.language(), QStringLiteral("Holding (>99%)"));
    QCOMPARE(fixture.alternatives(), QStringLiteral("Spread (<1%)"));
    QCOMPARE(ReadIdentificationMethod(fixture.context.dataFolder), RankingMethod::Likelihood);
    QFile file(FileInFolder(fixture.context.dataFolder, QStringLiteral("quendra.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("; mine\n[Translation]\nTimeoutSeconds=7\n"));
    QVERIFY(fixture.messages.empty());

    IdentificationScreen next(fixture.context, nullptr);
    next.load();
    QCOMPARE(ControlByName<QComboBox>(next, QStringLiteral("cmbMethod"))->currentData().toInt(),
             int(RankingMethod::Likelihood));

    // Back to the distance; with nothing identified, a pick only remembers.
    fixture.screen.load();
    fixture.pickMethod(RankingMethod::Distance);
    QCOMPARE(fixture.language(), QString());
    QCOMPARE(ReadIdentificationMethod(fixture.context.dataFolder), RankingMethod::Distance);
}

// A data folder that cannot take quendra.ini: the pick holds while the
// window is open, and the user is told why it will not be remembered.
void TestIdentification::methodThatCannotBeKeptStillHolds()
{
    Fixture fixture;
    AddLanguagesTheMethodsOrderApart(fixture.context.database);
    if (QTest::currentTestFailed())
        return;
    const QString notAFolder = FileInFolder(fixture.folder(), QStringLiteral("plain"));
    // A plain file in the place of the folder: nothing can be created inside it, whatever rights
    // the test runs with, so the setting cannot be written.
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    fixture.context.dataFolder = notAFolder;
    fixture.pickMethod(RankingMethod::Likelihood);
    QCOMPARE(fixture.messages.size(), 1);
    QCOMPARE(fixture.messages.front().icon, QMessageBox::Warning);
    QVERIFY2(fixture.messages.front().text.contains(QDir::toNativeSeparators(notAFolder)),
             qPrintable(fixture.messages.front().text));
    // The bracket after the name appears only with a confidence, so it shows that the likelihood
    // was used though nothing was stored.
    fixture.identify(TextToIdentify);
    QVERIFY2(fixture.language().startsWith(QLatin1String("Holding (")), qPrintable(fixture.language()));
}

void TestIdentification::likelihoodShowsEachLanguagesConfidence_data()
{
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<int>("languages");
    QTest::addColumn<QString>("pattern");  // %1 the name, %2 the per cent
    QTest::newRow("one language") << "eng" << 1 << "%1 (%2%)";
    QTest::newRow("three languages") << "eng" << 3 << "%1 (%2%)";
    QTest::newRow("five languages, three shown") << "eng" << 5 << "%1 (%2%)";
    // Czech sets a no-break space between the number and the per cent sign; the pattern spells it
    // out, so an ordinary space fails.
    QTest::newRow("in Czech") << "czc" << 3 << QString::fromUtf16(u"%1 (%2\u00A0%)");
    QTest::newRow("in Esperanto") << "esp" << 3 << "%1 (%2%)";
}

void TestIdentification::likelihoodShowsEachLanguagesConfidence()
{
    QFETCH(QString, interfaceLanguage);
    QFETCH(int, languages);
    QFETCH(QString, pattern);
    Fixture fixture(interfaceLanguage);
    for (int rank = 0; rank < languages; ++rank)
        AddLanguageAtRank(fixture.context.database, rank, QStringLiteral("Name%1").arg(rank));
    const auto nameAt = [&](int rank) {
        return interfaceLanguage == u"eng" ? QStringLiteral("Name%1").arg(rank)
               : interfaceLanguage == u"czc" ? QStringLiteral("jazyk%1").arg(rank)
                                             : QStringLiteral("lingvo%1").arg(rank);
    };
    // The expected confidences come from an Identifier of the test's own, over the same database,
    // so the screen is checked for showing them and not for computing them.
    Identifier identifier;
    identifier.refresh(fixture.context.database, QLocale::system(), RankingMethod::Likelihood);
    const Identification expected = identifier.rank(TextToIdentify);

    fixture.identify(TextToIdentify);
    QVERIFY2(!fixture.language().contains(u'%'), "the distance gives no confidences");
    fixture.pickMethod(RankingMethod::Likelihood);

    // Each shown language with its confidence in whole per cent: 100 only
    // for the one language there is, never beside others (which these
    // languages, none far from the text, do not come near).
    QStringList entries{fixture.language()};
    // Splitting an empty label would add an empty entry, so with one language the label is left
    // out.
    if (languages > 1)
        entries += fixture.alternatives().split(QStringLiteral(", "));
    // The closest and at most three alternatives: five languages give min(5, 4) = 4 entries.
    QCOMPARE(entries.size(), std::min(languages, 4));
    // escape() puts a backslash before each sign that is not a letter, digit or underscore, so %1
    // has become \%1, and that is what gets replaced: first by a group for the name, then \%2 by
    // one for the digits. The per cent sign at the end stays literal, and anchoring makes the
    // pattern cover the whole entry.
    const QRegularExpression entry(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(pattern).replace(QLatin1String("\\%1"), QLatin1String("(\\w+)"))
            .replace(QLatin1String("\\%2"), QLatin1String("(\\d+)"))));
    for (int rank = 0; rank < entries.size(); ++rank) {
        const QRegularExpressionMatch match = entry.match(entries[rank]);
        QVERIFY2(match.hasMatch(), qPrintable(entries[rank]));
        QCOMPARE(match.captured(1), nameAt(rank));
        bool number = false;
        const int percent = match.captured(2).toInt(&number);
        QVERIFY2(number, qPrintable(entries[rank]));
        // Off by at most one point, which leaves room for rounding: 0.734 may be shown as 73 or
        // 74.
        QVERIFY2(std::abs(percent - 100.0 * expected.confidences[size_t(rank)]) <= 1.0, qPrintable(entries[rank]));
        // A single language holds the whole confidence. Beside others, 0 and 100 are ruled out, as
        // either would claim certainty.
        if (languages == 1)
            QCOMPARE(percent, 100);
        else
            QVERIFY2(percent >= 1 && percent <= 99, qPrintable(entries[rank]));
    }
}

void TestIdentification::reasonInsteadOfALanguage_data()
{
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("trained");  // whether the database holds a language
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("untrained");  // with a language just added, not yet trained
    // This array and the three like it are indexed by the place of a language in
    // InterfaceLanguageCodes(), so the texts have to keep that order; place 1 is the English one
    // used for the untrained rows.
    const QString noLetters[] = {"Text neobsahuje žádné písmeno.", "The text holds no letter.",
                                 "La teksto enhavas neniun literon."};
    const QString noLanguage[] = {"Databáze neobsahuje žádný jazyk, se kterým by bylo možné text porovnat.",
                                  "The database holds no language to compare the text with.",
                                  "La datumbanko enhavas neniun lingvon, kun kiu kompari la tekston."};
    const QString greek[] = {
        "Žádný jazyk databáze nepoužívá písmo textu: řecké písmo (Grek).",
        "No language of the database uses the text's script: Greek (Grek).",
        "Neniu lingvo de la datumbanko uzas la skribon de la teksto: greka alfabeto (Grek)."};
    const QString greekText = QStringLiteral("Η γάτα σκαρφαλώνει από την τρύπα");
    const QString unlike[] = {"Text se nepodobá žádnému jazyku databáze.",
                              "The text is unlike every language of the database.",
                              "La teksto similas al neniu lingvo de la datumbanko."};
    // Latin letters in sequences neither language has.
    const QString unlikeText = QStringLiteral("Umuntu ngumuntu ngabantu, kubuhlungu ukuhamba");
    const QStringList languages = InterfaceLanguageCodes();
    for (int language = 0; language < languages.size(); ++language) {
        const QByteArray code = languages[language].toLatin1();
        for (const char *method : {"distance", "likelihood"}) {
            QTest::addRow("no letters, empty, %s, %s", method, code.constData())
                << languages[language] << method << true << "" << noLetters[language] << false;
            QTest::addRow("no letters, punctuation, %s, %s", method, code.constData())
                << languages[language] << method << true << " ,;. -- !?" << noLetters[language] << false;
            QTest::addRow("no language, %s, %s", method, code.constData())
                << languages[language] << method << false << TextToIdentify << noLanguage[language] << false;
            QTest::addRow("script, %s, %s", method, code.constData())
                << languages[language] << method << true << greekText << greek[language] << false;
        }
        QTest::addRow("unknown, likelihood, %s", code.constData())
            << languages[language] << "likelihood" << true << unlikeText << unlike[language] << false;
    }
    // A language without statistics is never the answer, least of all for a
    // text that has nothing to compare.
    for (const char *method : {"distance", "likelihood"}) {
        QTest::addRow("untrained, empty, %s", method) << "eng" << method << true << "" << noLetters[1] << true;
        QTest::addRow("untrained, digits, %s", method) << "eng" << method << true << "1984 2027" << noLetters[1] << true;
        QTest::addRow("untrained, emoji, %s", method)
            << "eng" << method << true << QString::fromUtf16(u"\U0001F600\U0001F389 \U0001F44D") << noLetters[1]
            << true;
        // Not a reason but a name: with trained languages present, Name0 is the answer and the
        // untrained one must not turn up. reasonInsteadOfALanguage tells the two kinds of row
        // apart by this beginning.
        QTest::addRow("untrained, a text, %s", method) << "eng" << method << true << TextToIdentify << "Name0" << true;
        QTest::addRow("only untrained, %s", method)
            << "eng" << method << false << TextToIdentify << noLanguage[1] << true;
    }
}

// Instead of a language, why there is none, in the interface language and
// with no alternatives; a language just added is never named.
void TestIdentification::reasonInsteadOfALanguage()
{
    QFETCH(QString, interfaceLanguage);
    QFETCH(QString, method);
    QFETCH(bool, trained);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QFETCH(bool, untrained);
    Fixture fixture(interfaceLanguage);
    // The method comes from the file this time, so load() has to follow; the languages can be
    // added afterwards, as the ranking takes the database as it finds it.
    fixture.writeSettings("[Identification]\nMethod=" + method.toLatin1() + '\n');
    fixture.screen.load();
    if (trained) {
        AddLanguageAtRank(fixture.context.database, 0, QStringLiteral("Name0"));
        AddLanguageAtRank(fixture.context.database, 1, QStringLiteral("Name1"));
    }
    // Appended last and not trained, so it has no n-grams at all, which makes its profile just
    // like that of a text without letters.
    if (untrained)
        fixture.context.database.appendLanguage({"new", "n", "n", "Untrained", "n"});
    fixture.identify(text);
    if (reason.startsWith(QLatin1String("Name"))) {
        // A text with letters: the trained languages alone, with their confidences if any.
        QVERIFY2(fixture.language().startsWith(reason), qPrintable(fixture.language()));
        QVERIFY2(fixture.alternatives().startsWith(QLatin1String("Name1")), qPrintable(fixture.alternatives()));
        QVERIFY2(!fixture.alternatives().contains(QLatin1String("Untrained")), qPrintable(fixture.alternatives()));
        // A name is set in large type; the other branch expects the label to go back to the font
        // of the alternatives for a sentence.
        QCOMPARE(fixture.control<QLabel>("lblLanguageText")->font().pointSizeF(), 14.25);
    } else {
        QCOMPARE(fixture.language(), reason);
        QCOMPARE(fixture.alternatives(), QString());
        // A sentence in the alternatives' size, not the size of a name.
        QCOMPARE(fixture.control<QLabel>("lblLanguageText")->font(),
                 fixture.control<QLabel>("lblAlternativeLanguagesText")->font());
    }
    QVERIFY(fixture.messages.empty());
}

// Each reason has a text of its own in every interface language.
void TestIdentification::everyReasonHasItsOwnText()
{
    const NoAnswer reasons[] = {NoAnswer::NoLanguage, NoAnswer::NoLetters, NoAnswer::BelowMinConfidence,
                                NoAnswer::Script, NoAnswer::Unknown};
    for (const QString &language : InterfaceLanguageCodes()) {
        QStringList texts;
        for (const NoAnswer reason : reasons) {
            const QString text = NoAnswerText(reason, QStringLiteral("Grek"), language);
            // texts collects what this language has shown so far, so two reasons with the same
            // wording fail, and so does a reason without a text.
            QVERIFY2(!text.isEmpty() && !texts.contains(text), qPrintable(language));
            QVERIFY2(language == u"eng" || text != NoAnswerText(reason, QStringLiteral("Grek"), QStringLiteral("eng")),
                     qPrintable(text));
            // Strings are compared code unit by code unit. A letter stored as base letter plus
            // accent would look the same and still differ from its composed form, so the composed
            // form is required.
            QCOMPARE(text, text.normalized(QString::NormalizationForm_C));
            texts << text;
        }
    }
    QCOMPARE(NoAnswerText(NoAnswer::None, QString(), QStringLiteral("eng")), QString());
}

void TestIdentification::scriptIsNamed_data()
{
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::newRow("Greek in Czech") << "czc" << "Grek"
                                    << "Žádný jazyk databáze nepoužívá písmo textu: řecké písmo (Grek).";
    QTest::newRow("Greek in English") << "eng" << "Grek"
                                      << "No language of the database uses the text's script: Greek (Grek).";
    QTest::newRow("Han in Esperanto") << "esp" << "Hani"
                                      << "Neniu lingvo de la datumbanko uzas la skribon de la teksto: ĉinaj signoj "
                                         "(Hani).";
    // Beyond the program's own names Qt's English ones, and else the code.
    QTest::newRow("cuneiform in English") << "eng" << "Xsux"
                                          << "No language of the database uses the text's script: Cuneiform (Xsux).";
    // Qt offers only an English name for this script, which would not fit into a Czech sentence,
    // so the bare code stands there without brackets.
    QTest::newRow("cuneiform in Czech") << "czc" << "Xsux" << "Žádný jazyk databáze nepoužívá písmo textu: Xsux.";
    QTest::newRow("a code nobody names") << "eng" << "Qaaa"
                                         << "No language of the database uses the text's script: Qaaa.";
    // Without a code the sentence ends before the colon, with nothing to name.
    QTest::newRow("no code") << "esp" << "" << "Neniu lingvo de la datumbanko uzas la skribon de la teksto.";
}

void TestIdentification::scriptIsNamed()
{
    QFETCH(QString, interfaceLanguage);
    QFETCH(QString, script);
    QFETCH(QString, text);
    QCOMPARE(NoAnswerText(NoAnswer::Script, script, interfaceLanguage), text);
}

void TestIdentification::colorsATextOfSeveralLanguagesBySpan_data()
{
    AddInterfaceLanguageRows();
}

void TestIdentification::colorsATextOfSeveralLanguagesBySpan()
{
    QFETCH(QString, interfaceLanguage);
    Fixture fixture(interfaceLanguage);
    fixture.writeSettings("[Identification]\nMethod=likelihood\n");
    fixture.screen.load();
    LanguageDatabase &database = fixture.context.database;
    Train(database, database.appendLanguage({"czc", "Čeština", "Čeština", "Czech", "Ĉeĥa"}),
          QStringLiteral("Včera večer jsme šli s kamarády do kina a potom na večeři do malé restaurace u řeky. "
                         "Moje babička peče každou neděli koláče a celá rodina se u ní schází na oběd."));
    Train(database, database.appendLanguage({"eng", "English", "Angličtina", "English", "Angla"}),
          QStringLiteral("Last night we went to the cinema with our friends and then had dinner by the river. "
                         "My grandmother bakes cakes every Sunday and the whole family comes for lunch."));
    // The trailing space belongs to the Czech part, so the first span is expected to end after it,
    // at 57, where the English sentence begins.
    const QString czech = QStringLiteral("Zítra ráno pojedeme k babičce a budeme u ní celý víkend. ");
    const QString english = QStringLiteral("Tomorrow morning we will see my grandmother for the whole weekend.");
    auto *text = fixture.control<QPlainTextEdit>("txtText");
    auto *legend = fixture.control<QWidget>("fraSegments");
    auto *caption = fixture.control<QLabel>("lblSegments");

    // One language: as ever, no colours and no legend.
    fixture.identify(czech);
    QVERIFY(text->extraSelections().isEmpty());
    QVERIFY(legend->isHidden() && caption->isHidden());

    fixture.identify(czech + english);
    const QList<QTextEdit::ExtraSelection> spans = text->extraSelections();
    QCOMPARE(spans.size(), 2);
    // Cursor positions are counted in UTF-16 units, as QString::size() is, so the lengths of the
    // two strings can serve as the borders: 0 to 57 and on to 123.
    QCOMPARE(spans[0].cursor.selectionStart(), 0);
    QCOMPARE(spans[0].cursor.selectionEnd(), int(czech.size()));
    QCOMPARE(spans[1].cursor.selectionEnd(), int((czech + english).size()));
    QVERIFY(spans[0].format.background() != spans[1].format.background());
    QVERIFY(!legend->isHidden() && !caption->isHidden());
    // The names in the interface language, each with its share of the letters' spans.
    const int share = int(std::lround(100.0 * double(czech.size()) / double((czech + english).size())));
    const QString czechName = interfaceLanguage == u"czc" ? QStringLiteral("Čeština")
                              : interfaceLanguage == u"eng" ? QStringLiteral("Czech") : QStringLiteral("Ĉeĥa");
    QStringList entries;
    for (const QLabel *label : legend->findChildren<QLabel *>()) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        if (!label->text().isEmpty())
            entries << label->text();
    }
    QCOMPARE(entries.size(), 2);
    QVERIFY2(entries[0].startsWith(czechName + u' ' + QString::number(share)), qPrintable(entries.join(u'|')));
    QVERIFY2(entries[1].contains(QString::number(100 - share)), qPrintable(entries.join(u'|')));

    // An edited text loses its colours: they would mark the wrong letters.
    text->insertPlainText(QStringLiteral("x"));
    // No new identification is run; the edit alone has to clear the colours and hide the legend.
    QVERIFY(text->extraSelections().isEmpty());
    QVERIFY(legend->isHidden());
}

// Supplies main() with the application object that widgets need, then runs the slots. The class is
// declared in this source file, so its moc output is included below.
QTEST_MAIN(TestIdentification)
#include "tst_identification.moc"
