/*
 * Checks when the tool's output reaches its device and in what pieces. Writes takes the place of
 * the device and records each write as its own entry, so the number of entries shows the
 * buffering. One test drives Output directly and the other runs a whole identify command, both
 * with line buffering off and on.
 */
#include "cli/commands.h"
#include "cli/output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// An output that keeps each write apart, to see when the tool writes.
class Writes : public QIODevice {
public:
    // QIODevice refuses writes until it is open.
    Writes() { open(QIODevice::WriteOnly); }
    QList<QByteArray> writes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Copies the bytes, so an entry stays as it was when the caller reuses its buffer.
        writes.append(QByteArray(data, size));
        return size;
    }
};

TEST(Output, LineByLineOnlyWhenAsked)
{
    for (const bool lineBuffered : {false, true}) {
        Writes device;
        {
            // The inner scope ends Output's life before the last check. Without line buffering
            // nothing has arrived until then, and the three lines come as one write.
            quendra::cli::Output output(device);
            output.setLineBuffered(lineBuffered);
            output.line(QStringLiteral("one"));
            // One call with two lines must still give two writes when line buffered, which makes
            // three with the line before.
            output.lines("two\nthree\n");
            EXPECT_EQ(device.writes.size(), lineBuffered ? 3 : 0);
        }
        const QList<QByteArray> expected = lineBuffered ? QList<QByteArray>{"one\n", "two\n", "three\n"}
                                                        : QList<QByteArray>{"one\ntwo\nthree\n"};
        EXPECT_EQ(device.writes, expected) << lineBuffered;
    }
}

TEST(Output, IdentifyWritesEachAnswerWithLineBuffered)
{
    QTemporaryDir folder;
    quendra::cli::ToolSetup setup;
    setup.programFolder = folder.path();
    setup.dataFolder = [&folder] { return folder.path(); };
    setup.locale = QLocale::c();
    QByteArray lines = "All human beings are born free.\nAlle Menschen sind frei.\nKaždý má právo.\n";
    for (const bool lineBuffered : {false, true}) {
        // A new buffer for each round starts reading at the first line again.
        QBuffer input(&lines);
        input.open(QIODevice::ReadOnly);
        Writes output;
        QBuffer error;
        error.open(QIODevice::WriteOnly);
        QStringList arguments{"--db", QStringLiteral(QUENDRA_STARTER_DATABASE), "identify", "--lines"};
        if (lineBuffered)
            arguments << "--line-buffered";
        ASSERT_EQ(quendra::cli::RunTool(arguments, setup, input, output, error), 0) << error.data().toStdString();
        EXPECT_EQ(output.writes.size(), lineBuffered ? 3 : 1) << lineBuffered;
        // Buffering changes the pieces and not the content: three answers in either mode.
        EXPECT_EQ(output.writes.join().count('\n'), 3) << lineBuffered;
    }
}

}  // namespace
