/*
 * Checks that a ProgressAnimation is shown only while it plays a clip found in a given folder, and
 * that it repeats the clip until it is stopped. Each test writes a clip into its own temporary
 * folder, starts the control on that folder and then reads the control's hidden flag and its
 * QMovie. The parent window is never shown, so the tests ask isHidden(), which reflects the
 * control's own flag; isVisible() would be false throughout.
 */
#include "gui/kit/progressanimation.h"
#include "shared/filebytes.h"

#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quendra;

namespace {

// A GIF of two 1 x 1 frames of 20 ms each, without a loop count: a player
// left to itself shows it once.
QByteArray PlayOnceClip()
{
    const QByteArray header = QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff");
    const QByteArray frame0 = QByteArray::fromHex("21f90400020000" "00" "2c00000000010001000000" "0202440100");
    const QByteArray frame1 = QByteArray::fromHex("21f90400020000" "00" "2c00000000010001000000" "02024c0100");
    return header + frame0 + frame1 + QByteArray::fromHex("3b");
}

QByteArray ProjectClip()
{
    // The build has to define the macro as a string literal with the path of the clip.
    return ReadFile(QStringLiteral(QUENDRA_PROGRESS_CLIP));
}

void WriteClip(const QTemporaryDir &folder, const QByteArray &bytes)
{
    // A failed QVERIFY leaves only this helper: the test is marked as failed but carries on after
    // the call.
    QVERIFY(WriteFile(folder.filePath(QString::fromLatin1(ProgressClipFileName)), bytes));
}

}  // namespace

class TestProgressAnimation : public QObject {
    Q_OBJECT
private slots:
    void startsHiddenAndPlaysFromStartToStop();
    void keepsLoopingAClipMadeToPlayOnce();
    void clipThatCannotBePlayed_data();
    void clipThatCannotBePlayed();
};

void TestProgressAnimation::startsHiddenAndPlaysFromStartToStop()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray clip = ProjectClip();
    QVERIFY2(!clip.isEmpty(), "the program's own clip is missing");
    WriteClip(folder, clip);

    QWidget window;
    ProgressAnimation animation(&window);
    QCOMPARE(animation.objectName(), QStringLiteral("anmInProgress"));
    QVERIFY(animation.isHidden());

    animation.StartProgressAnimation(folder.path());
    QVERIFY(!animation.isHidden());
    QVERIFY(animation.movie());
    QCOMPARE(animation.movie()->state(), QMovie::Running);
    QVERIFY(animation.movie()->frameCount() > 1);
    QVERIFY(animation.movie()->frameRect().width() <= animation.width());

    animation.StopProgressAnimation();
    QVERIFY(animation.isHidden());
    QCOMPARE(animation.movie()->state(), QMovie::NotRunning);

    // A second run plays again.
    animation.StartProgressAnimation(folder.path() + QLatin1Char('/'));
    // This time the folder ended in a slash, so both spellings must lead to the same file.
    QCOMPARE(animation.movie()->state(), QMovie::Running);
    animation.StopProgressAnimation();
}

void TestProgressAnimation::keepsLoopingAClipMadeToPlayOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteClip(folder, PlayOnceClip());

    QWidget window;
    ProgressAnimation animation(&window);
    animation.StartProgressAnimation(folder.path());
    QVERIFY(animation.movie());
    // One showing of two frames cannot bring eight changes, so reaching that number proves that
    // the clip started over.
    QSignalSpy frames(animation.movie(), &QMovie::frameChanged);
    // Two frames of 20 ms: one showing ends after 40 ms.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 8, 5000);
    QCOMPARE(animation.movie()->state(), QMovie::Running);
    QVERIFY(!animation.isHidden());

    animation.StopProgressAnimation();
    QVERIFY(animation.isHidden());
    // Time for about five frames, so a repetition still pending when the animation was stopped
    // would show.
    QTest::qWait(100);
    QCOMPARE(animation.movie()->state(), QMovie::NotRunning);
}

void TestProgressAnimation::clipThatCannotBePlayed_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("not a picture") << true << QByteArray("RIFF....AVI LIST this is no clip");
    // The header is 6 + 4 + 3 + 6 = 19 bytes long, so the cut keeps it whole and drops both
    // frames.
    QTest::newRow("cut off after its header") << true << PlayOnceClip().left(19);
}

void TestProgressAnimation::clipThatCannotBePlayed()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (present)
        WriteClip(folder, bytes);

    QWidget window;
    ProgressAnimation animation(&window);
    animation.StartProgressAnimation(folder.path());
    // Lets the event loop run, so that a control which shows itself late is caught too.
    QTest::qWait(100);
    QVERIFY(animation.isHidden());
    // Stopping is allowed even though nothing plays, and must not bring the control into view.
    animation.StopProgressAnimation();
    QVERIFY(animation.isHidden());

    // The same control plays a good clip afterwards.
    WriteClip(folder, ProjectClip());
    // The good clip now lies under the same file name, so the start must read the file again and
    // not hold on to the earlier failure.
    animation.StartProgressAnimation(folder.path());
    QVERIFY(!animation.isHidden());
    QCOMPARE(animation.movie()->state(), QMovie::Running);
    animation.StopProgressAnimation();
}

QTEST_MAIN(TestProgressAnimation)
#include "tst_progressanimation.moc"
