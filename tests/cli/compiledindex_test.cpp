// The compiled index kept by the tool as a process: a writer killed at any
// point of its write, two runs that build and read it at once, a training
// that makes it stale.

#include "core/statistics/indexfile.h"

#include "shared/toolprocess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using namespace quendra;

namespace {

const QByteArray Lines = "Alle Menschen sind frei und gleich an Würde und Rechten geboren.\n"
                         "Tous les êtres humains naissent libres et égaux en dignité.\n"
                         "Все люди рождаются свободными и равными.\n";

class CompiledIndexProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        m_database = m_work.filePath(QStringLiteral("quendra.xml"));
        m_cache = m_work.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUENDRA_STARTER_DATABASE), m_database));
        // From a file: the writer held waits on its standard input.
        m_lines = m_work.filePath(QStringLiteral("lines.txt"));
        QFile lines(m_lines);
        ASSERT_TRUE(lines.open(QIODevice::WriteOnly));
        lines.write(Lines);
        lines.close();
        QFile plain(m_work.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        m_expected = identify(m_work.filePath(QStringLiteral("plain/no-cache")));
        ASSERT_EQ(m_expected.status, 0) << m_expected.error.toStdString();
        ASSERT_FALSE(m_expected.output.isEmpty());
    }

    // The tool on the lines, the likelihood method giving every number it has.
    std::unique_ptr<QProcess> start(const QString &cache, const QString &hold = {},
                                    const QStringList &options = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        if (!hold.isEmpty())
            environment.insert(QStringLiteral("QUENDRA_INDEX_WRITE_HOLD"), hold);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(QUENDRA_CLI_PROGRAM),
                       QStringList{"--db", m_database, "identify", "--lines", "--method", "likelihood", "--format",
                                   "jsonl", "--scores", "--alternatives", "100", m_lines}
                           + options);
        return process;
    }
    ToolRun identify(const QString &cache, const QStringList &options = {}) const
    {
        const auto process = start(cache, {}, options);
        return FinishTool(*process);
    }

    // The index file the tool keeps for the database, and anything else left in its folder.
    QString indexFile() const
    {
        return IndexFilePath(QDir(m_cache).filePath(QStringLiteral("Quendra/Quendra")),
                             IdentityOfDatabaseFile(m_database).path);
    }

    // Waits until the writer says it holds between two pieces.
    static bool WaitForHold(QProcess &process)
    {
        process.setReadChannel(QProcess::StandardError);
        QByteArray said;
        while (!said.contains("index write held\n")) {
            if (!process.waitForReadyRead(60000))
                return false;
            said += process.readAllStandardError();
        }
        process.setReadChannel(QProcess::StandardOutput);
        return true;
    }

    QTemporaryDir m_work;
    QString m_database;
    QString m_cache;
    QString m_lines;
    ToolRun m_expected;
};

TEST_F(CompiledIndexProcess, KeptThenReadAnswersAlike)
{
    const ToolRun writing = identify(m_cache);
    EXPECT_EQ(writing.output, m_expected.output);
    ASSERT_TRUE(QFile::exists(indexFile()));
    const QDateTime written = QFileInfo(indexFile()).lastModified();
    const ToolRun reading = identify(m_cache);
    EXPECT_EQ(reading.output, m_expected.output);
    EXPECT_EQ(QFileInfo(indexFile()).lastModified(), written);  // read, not made again
}

// With its index fresh, the database file is not read at all: its bytes
// overwritten in place, its size and time as they were, the answers stay,
// those of some of its languages too, and so do the failures of codes it
// lacks; once its time changes, the tool reads it and finds it damaged.
TEST_F(CompiledIndexProcess, FreshIndexAnswersWithoutTheFile)
{
    const std::vector<QStringList> narrowings = {
        {"--only", "ger,frn,rus"},
        {"--ignore", "ger"},
        {"--only", "ger,frn", "--ignore", "frn"},
        {"--only", "xyz"},
        {"--only", "ger", "--ignore", "ger"},
    };
    std::vector<ToolRun> narrowed;
    for (const QStringList &options : narrowings)
        narrowed.push_back(identify(m_work.filePath(QStringLiteral("plain/no-cache")), options));
    ASSERT_EQ(narrowed.front().status, 0);
    ASSERT_EQ(narrowed[3].status, 1);
    ASSERT_EQ(identify(m_cache).status, 0);
    ASSERT_TRUE(QFile::exists(indexFile()));
    const QByteArray path = QFile::encodeName(m_database);
    struct stat before {};
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    QFile file(m_database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(QByteArray(file.size(), '#')), before.st_size);
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    EXPECT_EQ(IdentityOfDatabaseFile(m_database).inode, quint64(before.st_ino));

    const ToolRun alone = identify(m_cache);
    EXPECT_EQ(alone.status, 0) << alone.error.toStdString();
    EXPECT_EQ(alone.output, m_expected.output);
    for (size_t n = 0; n < narrowings.size(); ++n) {
        SCOPED_TRACE(narrowings[n].join(u' ').toStdString());
        const ToolRun run = identify(m_cache, narrowings[n]);
        EXPECT_EQ(run.status, narrowed[n].status);
        EXPECT_EQ(run.output, narrowed[n].output);
        EXPECT_EQ(run.error, narrowed[n].error);
    }

    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 60, before.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), later, 0), 0);
    EXPECT_EQ(identify(m_cache).status, 1);
}

// The head, then the body's pieces of 1 MiB: the starter database's index
// has at least three pieces; the kill comes after each of them.
TEST_F(CompiledIndexProcess, WriterKilledAtAnyPointLeavesNoHalfFile)
{
    for (const bool earlierIndex : {false, true}) {
        for (int piece = 1; piece <= 3; ++piece) {
            SCOPED_TRACE(QStringLiteral("piece %1, earlier index %2").arg(piece).arg(earlierIndex).toStdString());
            QDir(m_cache).removeRecursively();
            QByteArray earlier;
            if (earlierIndex) {
                // A whole index of another state of the file, stale after a touch.
                ASSERT_EQ(identify(m_cache).status, 0);
                QFile file(indexFile());
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                earlier = file.readAll();
                file.close();
                QFile database(m_database);
                ASSERT_TRUE(database.open(QIODevice::ReadWrite));
                ASSERT_TRUE(database.setFileTime(QDateTime::currentDateTime().addSecs(piece * 60 + 60),
                                                 QFileDevice::FileModificationTime));
            }
            const auto writer = start(m_cache, QString::number(piece));
            ASSERT_TRUE(WaitForHold(*writer));
            writer->kill();
            ASSERT_TRUE(writer->waitForFinished(60000));
            ASSERT_EQ(writer->exitStatus(), QProcess::CrashExit);

            // The file under the index's name is the earlier one whole, or none.
            QFile left(indexFile());
            if (earlierIndex) {
                ASSERT_TRUE(left.open(QIODevice::ReadOnly));
                EXPECT_EQ(left.readAll(), earlier);
                left.close();
            } else {
                EXPECT_FALSE(left.exists());
            }
            const ToolRun next = identify(m_cache);
            EXPECT_EQ(next.status, 0) << next.error.toStdString();
            EXPECT_EQ(next.output, m_expected.output);
            EXPECT_TRUE(QFile::exists(indexFile()));
            EXPECT_EQ(identify(m_cache).output, m_expected.output);
        }
    }
}

TEST_F(CompiledIndexProcess, TwoRunsBuildAndReadItAtOnce)
{
    // One writer held halfway while another builds, keeps and reads the
    // index; then the first finishes its own write over it.
    const auto held = start(m_cache, QStringLiteral("2"));
    ASSERT_TRUE(WaitForHold(*held));
    const ToolRun other = identify(m_cache);
    EXPECT_EQ(other.output, m_expected.output);
    EXPECT_EQ(identify(m_cache).output, m_expected.output);
    const ToolRun first = FinishTool(*held);
    EXPECT_EQ(first.status, 0) << first.error.toStdString();
    EXPECT_EQ(first.output, m_expected.output);

    // Then many at once, on a fresh index and on none.
    for (const bool fresh : {true, false}) {
        if (!fresh)
            QDir(m_cache).removeRecursively();
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 6; ++i)
            runs.push_back(start(m_cache));
        for (const auto &run : runs) {
            const ToolRun finished = FinishTool(*run);
            EXPECT_EQ(finished.status, 0) << finished.error.toStdString();
            EXPECT_EQ(finished.output, m_expected.output);
        }
    }
    EXPECT_EQ(identify(m_cache).output, m_expected.output);
}

TEST_F(CompiledIndexProcess, TrainingMakesItStale)
{
    ASSERT_EQ(identify(m_cache).output, m_expected.output);
    const ToolRun trained = RunToolProcess({"--db", m_database, "train", "ger"},
                                           "Ein ganz anderer Text, der nur hier vorkommt: Quellwasser, Zwetschge.");
    ASSERT_EQ(trained.status, 0) << trained.error.toStdString();
    const ToolRun plain = identify(m_work.filePath(QStringLiteral("plain/no-cache")));
    EXPECT_NE(plain.output, m_expected.output);
    EXPECT_EQ(identify(m_cache).output, plain.output);
    EXPECT_EQ(identify(m_cache).output, plain.output);
}

}  // namespace
