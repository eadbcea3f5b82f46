/*
 * Checks that labels made by MakeLabel begin at the left even when their text runs from right to
 * left. An English label of the same size serves as the yardstick: both are drawn into images, and
 * the first columns with dark pixels are compared.
 */
#include "gui/kit/controls.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace quendra;

namespace {

// The first column from the left that holds ink of the label's text; -1 for none.
int FirstInkColumn(QLabel &label)
{
    // grab() draws this label alone, so the two labels may overlap in the window without spoiling
    // each other's picture.
    const QImage image = label.grab().toImage();
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Darker than the middle of the range from 0 to 255, which presumes dark text on a
            // light ground.
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

}  // namespace

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void namesInLabelsStartAtTheLeft_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("Arabic") << QString::fromUtf16(u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629") << false;
        QTest::newRow("Hebrew, wrapped") << QString::fromUtf16(u"\u05E2\u05D1\u05E8\u05D9\u05EA") << true;
        QTest::newRow("Arabic before a Latin name, wrapped")
            << QString::fromUtf16(u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629, English") << true;
    }

    // A result label shows a name right to left where any other name stands.
    void namesInLabelsStartAtTheLeft()
    {
        QFETCH(QString, name);
        QFETCH(bool, wrapped);
        QWidget window;
        window.resize(400, 60);
        QLabel *latin = MakeLabel("lblLatin", &window);
        QLabel *label = MakeLabel("lblName", &window);
        for (QLabel *each : {latin, label}) {
            each->setWordWrap(wrapped);
            each->resize(400, 30);
        }
        latin->setText(QStringLiteral("English"));
        label->setText(name);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int expected = FirstInkColumn(*latin);
        // Two blank labels would both give -1 and seem to agree.
        QVERIFY(expected >= 0);
        // Letters differ in the space before their first stroke, hence the three pixels.
        QVERIFY2(std::abs(FirstInkColumn(*label) - expected) <= 3,
                 qPrintable(QStringLiteral("ink from %1, not %2").arg(FirstInkColumn(*label)).arg(expected)));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
