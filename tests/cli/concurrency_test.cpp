// The tool as separate processes on one database: writers one at a time,
// nothing of any of them lost, and the system's words when the disk is full.

#include "core/database/languagedatabase.h"

#include "shared/filebytes.h"
#include "shared/toolprocess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include <unistd.h>

using namespace quendra;

namespace {

// Waits until the process holds the database's lock, as its lock file names it.
bool HoldsLock(const QString &database, const QProcess &process)
{
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // The lock file is only looked at and never locked here, so destroying this object at the
        // end of each round leaves the holder's file alone.
        QLockFile lock(database + ".lock");
        qint64 pid = 0;
        QString host;
        QString application;
        // Comparing the process id keeps a lock taken by some other process from counting as this
        // one's.
        if (lock.getLockInfo(&pid, &host, &application) && pid == process.processId())
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        QThread::yieldCurrentThread();
    }
    return false;
}

class ToolProcessTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(work.isValid()); }
    QString database() const { return work.filePath("quendra.xml"); }
    QStringList on(QStringList arguments) const { return QStringList{"--db", database()} + arguments; }
    void add(const QString &code) const
    {
        ASSERT_EQ(RunToolProcess(on({"add", code, "n", "c", "e", "o"})).status, 0);
    }
    std::unique_ptr<LanguageDatabase> stored() const
    {
        auto database = std::make_unique<LanguageDatabase>();
        EXPECT_EQ(database->LoadDatabase(this->database()).outcome, LoadReport::Outcome::Loaded);
        return database;
    }
    QStringList files() const { return QDir(work.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir work;
};

// Twenty trainings of their own languages started together; every other one
// names the database by link when it is given.
void TrainTwentyTogether(const ToolProcessTest &test, const QString &link)
{
    constexpr int Count = 20;
    for (int i = 0; i < Count; ++i)
        ASSERT_NO_FATAL_FAILURE(test.add(QStringLiteral("l%1").arg(i)));

    // All started before any is given its text, so they meet at the lock.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < Count; ++i) {
        const QString name = link.isEmpty() || i % 2 == 0 ? test.database() : link;
        runs.push_back(StartTool({"--db", name, "train", QStringLiteral("l%1").arg(i)}));
    }
    for (int i = 0; i < Count; ++i) {
        runs[size_t(i)]->write(QStringLiteral("sample %1 of its own").arg(i).toUtf8());
        // Without an event loop the text leaves only when waited for.
        runs[size_t(i)]->waitForBytesWritten();
        runs[size_t(i)]->closeWriteChannel();
    }
    for (const auto &run : runs) {
        const ToolRun finished = FinishTool(*run);
        EXPECT_EQ(finished.status, 0) << finished.error.toStdString();
    }

    const auto result = test.stored();
    ASSERT_EQ(result->languageCount(), Count);
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        const std::optional<FrequencyProfile> profile = result->storedProfile(i);
        ASSERT_TRUE(profile.has_value());
        EXPECT_GT(profile->corpusSize, 0);
    }
    EXPECT_EQ(test.files(), QStringList{"quendra.xml"});  // no lock file left behind
}

TEST_F(ToolProcessTest, TwentyTrainingsStartedTogetherAreAllKept)
{
    TrainTwentyTogether(*this, {});
}

// One file by two names is one database with one lock.
TEST_F(ToolProcessTest, TrainingsThroughALinkAndTheRealNameAreAllKept)
{
    ASSERT_TRUE(QDir(work.path()).mkdir("elsewhere"));
    const QString link = work.filePath("elsewhere/link.xml");
    ASSERT_TRUE(QFile::link(database(), link));
    TrainTwentyTogether(*this, link);
    EXPECT_EQ(QDir(work.filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"link.xml"});
}

TEST_F(ToolProcessTest, AWriterWaitsForAnotherRunOfTheToolOrFailsWhenTheWaitEnds)
{
    add("eng");
    // A training reading standard input holds the lock until its input ends.
    const auto holder = StartTool(on({"train", "eng"}));
    ASSERT_TRUE(HoldsLock(database(), *holder));

    const ToolRun impatient = RunToolProcess(on({"add", "--wait", "0", "ger", "n", "c", "e", "o"}));
    EXPECT_EQ(impatient.status, 1);
    EXPECT_TRUE(impatient.error.contains("quendra-cli")) << impatient.error.toStdString();
    EXPECT_TRUE(impatient.error.contains(QString::number(holder->processId()))) << impatient.error.toStdString();
    EXPECT_TRUE(impatient.error.contains("nothing was changed")) << impatient.error.toStdString();

    const auto patient = StartTool(on({"add", "--wait", "60", "fra", "n", "c", "e", "o"}));
    ASSERT_TRUE(patient->waitForStarted());
    EXPECT_EQ(FinishTool(*holder, "some english words").status, 0);
    const ToolRun waited = FinishTool(*patient);
    EXPECT_EQ(waited.status, 0) << waited.error.toStdString();

    const auto result = stored();
    EXPECT_EQ(result->languageCount(), 2);
    EXPECT_EQ(result->findLanguage("ger"), -1);
    EXPECT_EQ(result->findLanguage("fra"), 1);
    EXPECT_TRUE(result->hasStoredProfile(0));
}

TEST_F(ToolProcessTest, TheLockOfAProcessThatDiedIsTakenOver)
{
    add("eng");
    const auto holder = StartTool(on({"train", "eng"}));
    ASSERT_TRUE(HoldsLock(database(), *holder));
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished());
    ASSERT_TRUE(QFile::exists(database() + ".lock"));

    const ToolRun added = RunToolProcess(on({"add", "--wait", "0", "ger", "n", "c", "e", "o"}));
    EXPECT_EQ(added.status, 0) << added.error.toStdString();
    EXPECT_EQ(stored()->languageCount(), 2);
}

TEST_F(ToolProcessTest, ADatabaseHeldByAnotherProgramFailsAtOnceNamingIt)
{
    add("eng");
    const QByteArray before = ReadFile(database());
    // This test program holds it, as the program does for a whole session.
    QLockFile session(database() + ".lock");
    ASSERT_TRUE(session.tryLock(0));

    const ToolRun refused = RunToolProcess(on({"add", "--wait", "60", "ger", "n", "c", "e", "o"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.error.contains(QString::number(QCoreApplication::applicationPid()))) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains("open in")) << refused.error.toStdString();
    EXPECT_EQ(ReadFile(database()), before);

    // Reading needs no lock.
    EXPECT_EQ(RunToolProcess(on({"languages"})).status, 0);
}

TEST_F(ToolProcessTest, ReadingADamagedDatabaseNeverCopiesIt)
{
    ASSERT_TRUE(WriteFile(database(), "<Languages><Language Code=\"eng\">"));
    for (int run = 0; run < 3; ++run) {
        for (const QStringList &arguments : {QStringList{"languages"}, QStringList{"identify", "-"}}) {
            const ToolRun finished = RunToolProcess(on(arguments), "text");
            EXPECT_EQ(finished.status, 1);
            EXPECT_TRUE(finished.error.contains("damaged")) << finished.error.toStdString();
            EXPECT_TRUE(finished.error.contains("at byte")) << finished.error.toStdString();
        }
    }
    EXPECT_EQ(files(), QStringList{"quendra.xml"});
}

// The command line reaches the tool as given: a name that begins with U+FEFF
// is refused, not added without it.
TEST_F(ToolProcessTest, ALeadingByteOrderMarkInAnArgumentIsRefused)
{
    const ToolRun added = RunToolProcess(on({"add", "ger", QChar(0xFEFF) + QStringLiteral("Deutsch"), "c", "e", "o"}));
    EXPECT_EQ(added.status, 2);
    EXPECT_TRUE(added.error.contains("U+FEFF")) << added.error.toStdString();
    EXPECT_FALSE(QFile::exists(database()));
}

TEST_F(ToolProcessTest, AFullDiskIsReportedOnStandardErrorInTheSystemsWords)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a small file system needs root and mount";
    QTemporaryDir mountPoint;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint.path()}) != 0)
        GTEST_SKIP() << "mount failed";
    const QString path = mountPoint.filePath("quendra.xml");
    ASSERT_EQ(RunToolProcess({"--db", path, "add", "eng", "n", "c", "e", "o"}).status, 0);

    const ToolRun added = RunToolProcess({"--db", path, "add", "ger", QString(60000, 'n'), "c", "e", "o"});
    QProcess::execute("umount", {mountPoint.path()});
    EXPECT_EQ(added.status, 1);
    EXPECT_TRUE(added.error.contains("No space left on device")) << added.error.toStdString();
}

}  // namespace
