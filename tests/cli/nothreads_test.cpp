// The tool run where the system starts no thread for it: every part that
// shares work out (the load, the cache, --jobs, the save) does it on the one
// thread it has, with the answers and the file it writes unchanged.

#include "shared/refusethreads.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

#include <unistd.h>

namespace {

struct ProcessRun {
    int status = -1;
    std::string output;
    QString error;
};

ProcessRun RunTool(const QStringList &arguments, bool refuseThreads)
{
    QProcess process;
    process.setProgram(QStringLiteral(QUENDRA_CLI_PROGRAM));
    process.setArguments(arguments);
    if (refuseThreads) {
        process.setChildProcessModifier([] {
            if (!quendra::RefuseNewThreads())
                _exit(125);
        });
        // The leak check at the end of a sanitized run needs a thread of its own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        process.setProcessEnvironment(environment);
    }
    process.start();
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(' ').toStdString();
    return {process.exitCode(), process.readAllStandardOutput().toStdString(), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray ContentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(NoThreadToBeHad, TheToolAnswersAndSavesAsWithThreads)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList identify{"--db", QStringLiteral(QUENDRA_STARTER_DATABASE), "identify", "--lines", "--distances",
                               "--alternatives", "5", QStringLiteral(QUENDRA_EVERYDAY_SENTENCES)};
    const ProcessRun threaded = RunTool(identify + QStringList{"--jobs", "4"}, false);
    ASSERT_EQ(threaded.status, 0) << threaded.error.toStdString();
    const ProcessRun alone = RunTool(identify + QStringList{"--jobs", "4"}, true);
    ASSERT_NE(alone.status, 125) << "threads cannot be refused here";
    EXPECT_EQ(alone.status, 0) << alone.error.toStdString();
    EXPECT_EQ(alone.output, threaded.output);

    // A training saved by each way into its own copy of the database.
    const QString text = work.filePath("text.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Ein kleiner Text, geschrieben um das Lernen ohne Faeden zu pruefen.\n");
    }
    std::string saved[2];
    for (const bool refuse : {false, true}) {
        const QString copy = work.filePath(refuse ? "alone.xml" : "threaded.xml");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUENDRA_STARTER_DATABASE), copy));
        ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
        const ProcessRun trained = RunTool({"--db", copy, "train", "--jobs", "4", "ger", text}, refuse);
        EXPECT_EQ(trained.status, 0) << trained.error.toStdString();
        saved[refuse] = ContentsOf(copy).toStdString();
    }
    EXPECT_FALSE(saved[0].empty());
    EXPECT_TRUE(saved[1] == saved[0]) << "the file saved without threads differs";
    EXPECT_TRUE(saved[0] != ContentsOf(QStringLiteral(QUENDRA_STARTER_DATABASE)).toStdString()) << "nothing learnt";
}
