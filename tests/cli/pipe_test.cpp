// The tool as another program drives it: a real process over pipes.
#include <gtest/gtest.h>

#include <QProcess>

namespace {

// One line written, its answer read back while standard input stays open:
// the answers to what has been read are written before the tool waits for more,
// also while it waits for the rest of a line begun.
TEST(ToolOverPipes, EachLineIsAnsweredBeforeTheNextIsSent)
{
    for (const char *jobs : {"1", "4"}) {
        QProcess tool;
        tool.start(QStringLiteral(QUENDRA_CLI_PROGRAM),
                   {"--db", QStringLiteral(QUENDRA_STARTER_DATABASE), "identify", "--lines", "--jobs", jobs,
                    "--alternatives", "0"});
        ASSERT_TRUE(tool.waitForStarted()) << jobs;
        const struct {
            const char *line;
            const char *answer;
        } exchanges[] = {
            {"All human beings are born free and equal in dignity and rights.\n", "eng\t\n"},
            {"Alle Menschen sind frei und gleich an Würde und Rechten geboren.\n", "ger\t\n"},
            {"Todos los seres humanos nacen libres e iguales en dignidad y derechos.\nTous les êtres humains",
             "spn\t\n"},
            {" naissent libres et égaux en dignité et en droits.\n", "frn\t\n"},
        };
        for (const auto &exchange : exchanges) {
            tool.write(exchange.line);
            QByteArray answer;
            while (!answer.endsWith('\n') && tool.waitForReadyRead(30000))
                answer += tool.readAllStandardOutput();
            EXPECT_EQ(answer, exchange.answer) << jobs;
        }
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished()) << jobs;
        EXPECT_EQ(tool.exitCode(), 0) << jobs;
    }
}

}  // namespace
