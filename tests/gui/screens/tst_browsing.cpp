/*
 * Tests the screen that lists the n-gram statistics of two languages side by side and compares
 * them. A test builds a Fixture, which loads a small database, opens the screen on it and records
 * the messages it raises; the test then picks languages, compares them or uses the map, and reads
 * the lists, the index label and the selectors. The profiles are small enough to work out by hand,
 * so the expected indexes rest on plain arithmetic. The positions used for picking follow the
 * order of the table that DatabaseXml turns into XML.
 */
#include "gui/screens/browsingscreen.h"
#include "gui/screens/languagemap.h"
#include "shared/captioncheck.h"
#include "shared/controls.h"
#include "shared/interfacelanguagerows.h"
#include "shared/messagerecorder.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <vector>

using namespace quendra;

namespace {

// One row of the test database. The members are plain pointers, so the text behind them has to
// outlive the row.
struct StoredLanguage {
    const char *code;
    const char *englishName;
    const char *frequencies;  // the Frequencies element, or nullptr for a language never trained
};

// Builds the XML text of a database. The code serves as native name too, and the Czech and
// Esperanto names are the English one behind cz- or eo-, so the shown name tells which language
// was used. Nothing is escaped, so codes and names must not hold XML markup characters.
QByteArray DatabaseXml(const std::vector<StoredLanguage> &languages)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Languages>";
    for (const StoredLanguage &language : languages) {
        xml += QByteArray("<Language Code=\"") + language.code + "\"><Description><NativeName>"
               + language.code + "</NativeName><ForeignName Language=\"czc\">cz-" + language.englishName
               + "</ForeignName><ForeignName Language=\"eng\">" + language.englishName
               + "</ForeignName><ForeignName Language=\"esp\">eo-" + language.englishName
               + "</ForeignName></Description><Statistics>";
        if (language.frequencies)
            xml += language.frequencies;
        xml += "</Statistics></Language>";
    }
    return xml + "</Languages>";
}

// The example of the browsing list: a = 0.5, _a = 0.3, b = 0.2.
const char *const Example = "<Frequencies CorpusSize=\"10\"><Frequency Sequence=\"a\" Value=\"5\"/>"
                            "<Frequency Sequence=\"b\" Value=\"2\"/><Frequency Sequence=\"_a\" Value=\"3\"/></Frequencies>";
// Two profiles at distance 0.6123724356957945.
const char *const WorkedFirst = "<Frequencies CorpusSize=\"4\"><Frequency Sequence=\"a\" Value=\"3\"/>"
                                "<Frequency Sequence=\"b\" Value=\"1\"/></Frequencies>";
const char *const WorkedSecond = "<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"a\" Value=\"1\"/>"
                                 "<Frequency Sequence=\"c\" Value=\"1\"/></Frequencies>";
const char *const SingleEntry = "<Frequencies CorpusSize=\"7\"><Frequency Sequence=\"z\" Value=\"7\"/></Frequencies>";
const char *const Damaged = "<Frequencies CorpusSize=\"0\"><Frequency Sequence=\"q\" Value=\"2\"/></Frequencies>";

// Positions: 0 example, 1 worked first, 2 worked second, 3 never trained,
// 4 never trained, 5 single entry, 6 damaged.
const std::vector<StoredLanguage> Languages{
    {"exa", "Example", Example},   {"one", "First", WorkedFirst},  {"two", "Second", WorkedSecond},
    {"new", "Untrained", nullptr}, {"nov", "Fresh", nullptr},      {"sin", "Single", SingleEntry},
    {"bad", "Broken", Damaged},
};
// These must follow the order of the table above. They serve as database positions and as rows of
// the selectors. The damaged entry stands last, which some map tests rely on.
constexpr int ExamplePosition = 0, FirstPosition = 1, SecondPosition = 2, UntrainedPosition = 3,
              OtherUntrainedPosition = 4, SinglePosition = 5, DamagedPosition = 6;

// An opened browsing screen over the test database, with a context of its own, so that nothing
// carries over between tests or data rows. The screen is given the context and so is declared
// after it, which also means it is destroyed first.
class Fixture {
public:
    explicit Fixture(const QString &interfaceLanguage = QStringLiteral("eng"),
                     const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates))
    {
        // The screen already exists when this body runs, as members are built first. Language,
        // sort order and database therefore reach it through load(), which has to come after all
        // of them.
        context.interfaceLanguage = interfaceLanguage;
        context.orderList = Sorter(locale);
        if (context.database.loadXml(DatabaseXml(Languages)).outcome != LoadReport::Outcome::Loaded)
            qFatal("the test database does not load");
        RecordMessages(context, messages);
        screen.load();
        screen.activate();
    }

    template <typename T> T *control(const QString &name) { return ControlByName<T>(screen, name); }
    QComboBox *selector(int column) { return control<QComboBox>(QStringLiteral("cmbLanguage_%1").arg(column)); }

    // Position -1 takes the pick back. Picking the position already chosen changes no index, so
    // the combo box sends no change signal for it.
    void pick(int column, int position) { selector(column)->setCurrentIndex(position); }
    QStringList lines(int column)
    {
        const QAbstractItemModel *model = control<QListView>(QStringLiteral("lstStatistics_%1").arg(column))->model();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, 0).data().toString());
        return shown;
    }
    void compare() { QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdCompare")), Qt::LeftButton); }
    QString index() { return control<QLabel>(QStringLiteral("lblDifferenceText"))->text(); }

    AppContext context;
    BrowsingScreen screen{context, nullptr};
    QList<RecordedMessage> messages;
};

}  // namespace

// A slot whose name ends in _data is not a test: it fills the table for the slot of the same name
// without the ending, which then runs once per row. Q_OBJECT is needed for Qt Test to find the
// slots.
class TestBrowsing : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirCaptions_data();
    void controlsCarryTheirCaptions();
    void loadListsEveryLanguageWithNothingPicked();
    void pickListsMostFrequentFirst_data();
    void pickListsMostFrequentFirst();
    void pickReplacesOnlyItsOwnColumn();
    void listsEveryNgramOfALargeProfile();
    void compareShowsTheSimilarityIndex_data();
    void compareShowsTheSimilarityIndex();
    void compareWithoutTwoPicksSaysWhatToChoose_data();
    void compareWithoutTwoPicksSaysWhatToChoose();
    void damagedProfileIsReportedAndTheDatabaseKept();
    void mapHoldsEveryUsableLanguageInItsOrder();
    void clickOnTheMapPicksThePairAndCompares_data();
    void clickOnTheMapPicksThePairAndCompares();
    void clickOffTheCellsChangesNothing();
    void mapNamesThePairUnderTheMouseElseThePicked();
    void keysMoveOverTheMapFromThePickedPairAndEnterPicks();
};

void TestBrowsing::controlsCarryTheirCaptions_data()
{
    AddInterfaceLanguageRows();
}

void TestBrowsing::controlsCarryTheirCaptions()
{
    QFETCH(QString, interfaceLanguage);
    Fixture fixture(interfaceLanguage);
    VerifyCaptions(fixture.screen, interfaceLanguage);
    // A failed check inside the helper leaves only the helper, so the failure has to be asked for
    // here before going on.
    if (QTest::currentTestFailed())
        return;
    auto *index = fixture.control<QLabel>(QStringLiteral("lblDifferenceText"));
    QVERIFY(index->font().bold());
    QCOMPARE(index->textFormat(), Qt::PlainText);
}

void TestBrowsing::loadListsEveryLanguageWithNothingPicked()
{
    Fixture fixture(QStringLiteral("czc"));
    for (int column = 0; column < 2; ++column) {
        QComboBox *selector = fixture.selector(column);
        QCOMPARE(selector->count(), int(Languages.size()));
        QCOMPARE(selector->currentIndex(), -1);
        QCOMPARE(selector->itemText(ExamplePosition), QStringLiteral("EXA cz-Example"));
        QVERIFY(fixture.lines(column).isEmpty());
    }
    QCOMPARE(fixture.index(), QString());

    // A fresh load forgets the picks, the lists and the index.
    fixture.pick(0, ExamplePosition);
    fixture.pick(1, ExamplePosition);
    fixture.compare();
    QCOMPARE(fixture.index(), QStringLiteral("0"));
    fixture.screen.load();
    QCOMPARE(fixture.selector(0)->currentIndex(), -1);
    QVERIFY(fixture.lines(0).isEmpty());
    QVERIFY(fixture.lines(1).isEmpty());
    QCOMPARE(fixture.index(), QString());
}

void TestBrowsing::pickListsMostFrequentFirst_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("lines");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The stored order is a, b, _a; by share it becomes a 5/10, _a 3/10, b 2/10, so a list that
    // keeps the order of the file fails here.
    QTest::newRow("example") << ExamplePosition << english << QStringList{"50.00% a", "30.00% _a", "20.00% b"};
    QTest::newRow("decimal comma") << ExamplePosition << QLocale(QLocale::Czech, QLocale::CzechRepublic)
                                   << QStringList{"50,00% a", "30,00% _a", "20,00% b"};
    QTest::newRow("equal shares, descending text") << SecondPosition << english
                                                   << QStringList{"50.00% c", "50.00% a"};
    QTest::newRow("one entry") << SinglePosition << english << QStringList{"100.00% z"};
    QTest::newRow("never trained") << UntrainedPosition << english << QStringList{};
}

void TestBrowsing::pickListsMostFrequentFirst()
{
    QFETCH(int, position);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, lines);
    Fixture fixture(QStringLiteral("eng"), locale);
    fixture.pick(1, position);
    QCOMPARE(fixture.lines(1), lines);
    QVERIFY(fixture.lines(0).isEmpty());
    QVERIFY(fixture.messages.empty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestBrowsing::pickReplacesOnlyItsOwnColumn()
{
    Fixture fixture;
    fixture.pick(0, FirstPosition);
    fixture.pick(1, SecondPosition);
    fixture.compare();
    QCOMPARE(fixture.index(), QStringLiteral("61"));

    const QStringList right = fixture.lines(1);
    fixture.pick(0, ExamplePosition);
    QCOMPARE(fixture.lines(0), (QStringList{"50.00% a", "30.00% _a", "20.00% b"}));
    QCOMPARE(fixture.lines(1), right);
    QCOMPARE(fixture.index(), QStringLiteral("61"));  // until the next compare

    // A language without statistics is a valid pick: its list is empty and its shares count as 0.
    // With the second profile the sum is 0.25 + 0.25, whose root 0.707 gives the index 71.
    fixture.pick(0, UntrainedPosition);
    QVERIFY(fixture.lines(0).isEmpty());
    fixture.compare();
    // Second profile alone: the length of (0.5, 0.5).
    QCOMPARE(fixture.index(), QStringLiteral("71"));
}

void TestBrowsing::listsEveryNgramOfALargeProfile()
{
    // More n-grams than a list control of the old kind could hold.
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzáčďéěíňóřšťúůýž");
    // 41 letters make 41 * 41 * 41 = 68921 triples, more than enough for 40000 different ones.
    const int count = 40000;
    QByteArray frequencies = "<Frequencies CorpusSize=\"" + QByteArray::number(count) + "\">";
    int made = 0;
    for (QChar first : letters) {
        for (QChar second : letters) {
            for (QChar third : letters) {
                // This leaves only the innermost loop. The outer two run on, but each further
                // inner loop stops at its first step, so made stays at count.
                if (made == count)
                    break;
                const QString sequence = QString(first) + second + third;
                frequencies += "<Frequency Sequence=\"" + sequence.toUtf8() + "\" Value=\"1\"/>";
                ++made;
            }
        }
    }
    frequencies += "</Frequencies>";
    QCOMPARE(made, count);

    Fixture fixture;
    // The row points into frequencies, which must therefore stay alive and unchanged until
    // DatabaseXml has copied it.
    const std::vector<StoredLanguage> large{{"big", "Large", frequencies.constData()}};
    QCOMPARE(fixture.context.database.loadXml(DatabaseXml(large)).outcome, LoadReport::Outcome::Loaded);
    fixture.screen.load();
    fixture.pick(0, 0);
    const QStringList lines = fixture.lines(0);
    QCOMPARE(lines.size(), count);
    // Each share is 1/40000, or 0.0025 per cent, which two decimals show as 0.00; the n-gram is
    // still listed.
    QCOMPARE(lines.first().left(6), QStringLiteral("0.00% "));
    QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), count);
}

void TestBrowsing::compareShowsTheSimilarityIndex_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("index");
    // The index is the distance of the two profiles times 100, rounded. Equal profiles give 0, and
    // so do two without entries. One entry against none is the root of 1 * 1, hence 100.
    QTest::newRow("same language") << ExamplePosition << ExamplePosition << "0";
    QTest::newRow("worked example") << FirstPosition << SecondPosition << "61";
    QTest::newRow("worked example swapped") << SecondPosition << FirstPosition << "61";
    QTest::newRow("two never trained") << UntrainedPosition << OtherUntrainedPosition << "0";
    QTest::newRow("never trained and one entry") << UntrainedPosition << SinglePosition << "100";
    QTest::newRow("one entry and never trained") << SinglePosition << UntrainedPosition << "100";
    // sqrt(0.25 + 0.09 + 0.04) = 0.616
    QTest::newRow("never trained and example") << UntrainedPosition << ExamplePosition << "62";
}

void TestBrowsing::compareShowsTheSimilarityIndex()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QString, index);
    Fixture fixture;
    const QByteArray before = fixture.context.database.toXml();
    fixture.pick(0, left);
    fixture.pick(1, right);
    fixture.compare();
    QCOMPARE(fixture.index(), index);
    QVERIFY(fixture.messages.empty());
    QCOMPARE(fixture.context.database.toXml(), before);
}

void TestBrowsing::compareWithoutTwoPicksSaysWhatToChoose_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QString>("words");
    // The words are only the beginning of the message. With neither side picked it asks for both;
    // with one picked it names the side still open. -1 stands for no pick.
    QTest::newRow("none, English") << -1 << -1 << "eng" << "First choose the two languages to compare";
    QTest::newRow("only the left, Czech") << int(ExamplePosition) << -1 << "czc" << "Nejprve vyberte vpravo";
    QTest::newRow("only the right, Esperanto") << -1 << int(SinglePosition) << "esp" << "Unue elektu maldekstre";
}

void TestBrowsing::compareWithoutTwoPicksSaysWhatToChoose()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QString, interfaceLanguage);
    QFETCH(QString, words);
    Fixture fixture(interfaceLanguage);
    // An index shown for an earlier pair.
    fixture.pick(0, ExamplePosition);
    fixture.pick(1, SinglePosition);
    fixture.compare();
    QVERIFY(!fixture.index().isEmpty());

    // Where a row keeps a side, it names the language already picked there, so only the side with
    // -1 changes: left 0 and right -1 takes back just the right pick.
    fixture.pick(0, left);
    fixture.pick(1, right);
    fixture.compare();
    QCOMPARE(fixture.index(), QString());
    QCOMPARE(fixture.messages.size(), 1);
    QCOMPARE(fixture.messages.first().icon, QMessageBox::Information);
    QVERIFY2(fixture.messages.first().text.startsWith(words), qPrintable(fixture.messages.first().text));
}

void TestBrowsing::damagedProfileIsReportedAndTheDatabaseKept()
{
    Fixture fixture;
    const QByteArray before = fixture.context.database.toXml();
    fixture.pick(0, ExamplePosition);
    fixture.pick(1, ExamplePosition);
    fixture.compare();
    QCOMPARE(fixture.index(), QStringLiteral("0"));

    fixture.pick(1, DamagedPosition);
    QCOMPARE(fixture.messages.size(), 1);
    QCOMPARE(fixture.messages.back().icon, QMessageBox::Warning);
    QVERIFY2(fixture.messages.back().text.contains(QLatin1String("Broken")), qPrintable(fixture.messages.back().text));
    QVERIFY(fixture.lines(1).isEmpty());
    QCOMPARE(fixture.lines(0).size(), 3);
    QVERIFY(!QGuiApplication::overrideCursor());

    // The compare names the damage again instead of treating the language as untrained.
    fixture.compare();
    QCOMPARE(fixture.messages.size(), 2);
    QCOMPARE(fixture.messages.back().text, fixture.messages.front().text);
    QCOMPARE(fixture.index(), QString());

    // A good pick in its place compares again.
    fixture.pick(1, SinglePosition);
    fixture.compare();
    QVERIFY(!fixture.index().isEmpty());
    QCOMPARE(fixture.messages.size(), 2);
    QCOMPARE(fixture.context.database.toXml(), before);
}

namespace {

// The screen laid out at its own size, so that the map has its cells.
LanguageMapView *ShownMap(Fixture &fixture)
{
    fixture.screen.show();
    // QVERIFY returns without a value and so cannot stand in a function that returns a pointer; a
    // warning goes to the log instead.
    if (!QTest::qWaitForWindowExposed(&fixture.screen))
        qWarning("the screen was not shown");
    return fixture.control<LanguageMapView>(QStringLiteral("picLanguageMap"));
}

void MoveMouse(QWidget *widget, QPoint point)
{
    // Handed straight to the widget, so the real pointer does not matter, and handled before
    // sendEvent returns, so a test can read the label at once. No button is held: this is
    // hovering, not dragging.
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

}  // namespace

// The broken profile cannot be on the map; the others keep theirs.
void TestBrowsing::mapHoldsEveryUsableLanguageInItsOrder()
{
    Fixture fixture;
    LanguageMapView *map = ShownMap(fixture);
    const LanguageMap &shown = map->map();
    QCOMPARE(shown.positions, (std::vector<int>{ExamplePosition, FirstPosition, SecondPosition, UntrainedPosition,
                                                OtherUntrainedPosition, SinglePosition}));
    // The matrix is addressed by index into positions, not by database position. The two agree
    // here only because the one language left out is the last: positions[i] is i for 0 to 5.
    QCOMPARE(shown.matrix.index(FirstPosition, SecondPosition), 61);
    QCOMPARE(shown.order.size(), shown.positions.size());
    QVERIFY(fixture.messages.empty());
    for (int position : shown.positions) {
        // cellOf takes database positions and pairAt gives them back, so the centre of a cell has
        // to lead to the pair it was asked for. The diagonal touches each row and each column
        // once.
        const QRect cell = map->cellOf(position, position);
        QVERIFY(!cell.isEmpty());
        QVERIFY(map->rect().contains(cell));
        QCOMPARE(map->pairAt(cell.center()), (std::pair{position, position}));
    }
    QVERIFY(map->cellOf(DamagedPosition, ExamplePosition).isEmpty());
}

void TestBrowsing::clickOnTheMapPicksThePairAndCompares_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("index");
    QTest::newRow("worked example") << FirstPosition << SecondPosition << "61";
    QTest::newRow("the other way round") << SecondPosition << FirstPosition << "61";
    QTest::newRow("a language with itself") << ExamplePosition << ExamplePosition << "0";
    QTest::newRow("two never trained") << UntrainedPosition << OtherUntrainedPosition << "0";
}

void TestBrowsing::clickOnTheMapPicksThePairAndCompares()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, index);
    Fixture fixture;
    LanguageMapView *map = ShownMap(fixture);
    fixture.pick(0, SinglePosition);
    QTest::mouseClick(map, Qt::LeftButton, {}, map->cellOf(row, column).center());
    QCOMPARE(fixture.selector(0)->currentIndex(), row);
    QCOMPARE(fixture.selector(1)->currentIndex(), column);
    QCOMPARE(fixture.index(), index);
    QCOMPARE(fixture.control<QLabel>(QStringLiteral("lblMapText"))->text().section(QStringLiteral(": "), -1), index);
    QVERIFY(fixture.messages.empty());
}

void TestBrowsing::clickOffTheCellsChangesNothing()
{
    Fixture fixture;
    LanguageMapView *map = ShownMap(fixture);
    // order lists indexes into positions in the sequence shown, so its front, turned into a
    // database position, is the language of the first row and column. Two pixels up and left of
    // their common cell lies outside the cells.
    const QRect corner = map->cellOf(map->map().positions[size_t(map->map().order.front())],
                                     map->map().positions[size_t(map->map().order.front())]);
    QVERIFY(!map->pairAt(corner.topLeft() - QPoint(2, 2)));
    QTest::mouseClick(map, Qt::LeftButton, {}, corner.topLeft() - QPoint(2, 2));
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() - 1, map->height() - 1));
    QCOMPARE(fixture.selector(0)->currentIndex(), -1);
    QCOMPARE(fixture.selector(1)->currentIndex(), -1);
    QCOMPARE(fixture.index(), QString());
}

void TestBrowsing::mapNamesThePairUnderTheMouseElseThePicked()
{
    Fixture fixture(QStringLiteral("czc"));
    LanguageMapView *map = ShownMap(fixture);
    QLabel *pair = fixture.control<QLabel>(QStringLiteral("lblMapText"));
    QCOMPARE(pair->text(), QString());
    fixture.pick(0, FirstPosition);
    fixture.pick(1, SecondPosition);
    QCOMPARE(pair->text(), QString::fromUtf16(u"cz-First \u2013 cz-Second: 61"));

    MoveMouse(map, map->cellOf(ExamplePosition, UntrainedPosition).center());
    const LanguageMap &shown = map->map();
    QCOMPARE(pair->text(), QStringLiteral("cz-Example \u2013 cz-Untrained: %1").arg(shown.matrix.index(ExamplePosition, UntrainedPosition)));
    QCOMPARE(fixture.selector(0)->currentIndex(), FirstPosition);  // hovering picks nothing

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(map, &leave);
    QCOMPARE(pair->text(), QString::fromUtf16(u"cz-First \u2013 cz-Second: 61"));
    // A pick of a language not on the map names no pair.
    fixture.pick(1, DamagedPosition);
    QCOMPARE(pair->text(), QString());
}

void TestBrowsing::keysMoveOverTheMapFromThePickedPairAndEnterPicks()
{
    Fixture fixture;
    LanguageMapView *map = ShownMap(fixture);
    QCOMPARE(map->focusPolicy(), Qt::StrongFocus);
    fixture.pick(0, FirstPosition);
    fixture.pick(1, SecondPosition);
    const LanguageMap &shown = map->map();
    // Three numberings meet here: the database position, the index into positions, and the place,
    // which is the row or column on the map. order leads from place to index, and positions from
    // index to database position. placeOf searches that path backwards and gives -1 for a language
    // not on the map.
    const auto placeOf = [&](int position) {
        for (size_t place = 0; place < shown.order.size(); ++place) {
            if (shown.positions[size_t(shown.order[place])] == position)
                return int(place);
        }
        return -1;
    };
    const auto positionAt = [&](int place) { return shown.positions[size_t(shown.order[size_t(place)])]; };
    const int count = int(shown.order.size());
    QLabel *pair = fixture.control<QLabel>(QStringLiteral("lblMapText"));
    const auto pairText = [&](int row, int column) {
        return QStringLiteral("%1 \u2013 %2: %3")
            .arg(LanguageName(fixture.context.database, positionAt(row), "eng"),
                 LanguageName(fixture.context.database, positionAt(column), "eng"))
            .arg(shown.matrix.index(shown.order[size_t(row)], shown.order[size_t(column)]));
    };
    // One step sideways from the picked pair, then past the top edge, which holds.
    const int start = placeOf(SecondPosition);
    // The order on the map is not fixed here, so the second language may stand at the left edge.
    // From place 0 the step goes right to 1, from place 3 left to 2; either way it is a real move.
    const int column = start > 0 ? start - 1 : start + 1;
    QTest::keyClick(map, start > 0 ? Qt::Key_Left : Qt::Key_Right);
    QCOMPARE(pair->text(), pairText(placeOf(FirstPosition), column));
    // count + 1 presses, 7 for six languages, where 5 would reach the top from the bottom row. The
    // rest must leave the row at 0, neither wrapping round nor leaving the map.
    for (int step = 0; step <= count; ++step)
        QTest::keyClick(map, Qt::Key_Up);
    const int row = 0;
    QCOMPARE(pair->text(), pairText(row, column));
    QCOMPARE(fixture.selector(0)->currentIndex(), FirstPosition);  // moving picks nothing

    QTest::keyClick(map, Qt::Key_Return);
    QCOMPARE(fixture.selector(0)->currentIndex(), positionAt(row));
    QCOMPARE(fixture.selector(1)->currentIndex(), positionAt(column));
    QCOMPARE(fixture.index(), QString::number(shown.matrix.index(shown.order[size_t(row)], shown.order[size_t(column)])));
}

// The class is declared in this source file, so its moc output has to be included here as well.
QTEST_MAIN(TestBrowsing)
#include "tst_browsing.moc"
