#include "gui/kit/programicon.h"

#include <QApplication>
#include <QImage>
#include <QTest>

// The icon's pictures are compiled into the program: every size the menu
// entry's theme has must be there, drawn, and of its own size.
class ProgramIconTest : public QObject {
    Q_OBJECT
private slots:
    void everySizeIsThere_data();
    void everySizeIsThere();
};

void ProgramIconTest::everySizeIsThere_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size))) << size;
}

void ProgramIconTest::everySizeIsThere()
{
    QFETCH(int, size);
    const QIcon icon = quendra::ProgramIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage picture(QStringLiteral(":/icons/%1x%1/apps/quendra.png").arg(size));
    QCOMPARE(picture.size(), QSize(size, size));
    // Not blank: the corner is transparent, the middle is drawn.
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    QVERIFY(qAlpha(picture.pixel(size / 2, size / 2)) > 0);
}

QTEST_MAIN(ProgramIconTest)
#include "tst_programicon.moc"
