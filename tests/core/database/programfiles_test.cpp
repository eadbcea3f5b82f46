/*
 * Checks how the program chooses the folder for its data, finds the files delivered with it and
 * opens the language database. The fixture gives a test its own program folder, data folder and
 * user home, all temporary. The tests put database files there, call the functions under test and
 * then compare the returned paths, the languages in memory and the bytes left on disk. The later
 * tests walk through opening: an existing database, a starter in its place, nothing at all, and
 * damage in either file.
 */
#include "core/database/programfiles.h"
#include "shared/filebytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quendra;

namespace {

// A database with the given codes, as the program writes it.
QByteArray DatabaseWith(const QStringList &codes)
{
    LanguageDatabase database;
    // The five texts are the code, the native name and three foreign names, all built from the
    // code: "eng" gives "eng-native", "eng-czc" and so on. Different codes therefore give files
    // with different bytes.
    for (const QString &code : codes)
        database.appendLanguage({code, code + "-native", code + "-czc", code + "-eng", code + "-esp"});
    return database.toXml();
}

QStringList CodesOf(const LanguageDatabase &database)
{
    QStringList codes;
    // Keeps the order of the database. A language without a code adds an empty string, so it still
    // takes up a place and a comparison by list notices it.
    for (int position = 0; position < database.languageCount(); ++position)
        codes << database.code(position).value_or(QString());
    return codes;
}

class ProgramFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here is fatal, so the test body is skipped and nothing is written to a path
        // that does not exist.
        ASSERT_TRUE(programFolder.isValid() && dataFolder.isValid() && userHome.isValid());
        // The user's data folder of this test run, never the real one.
        savedDataHome = qgetenv("XDG_DATA_HOME");
        // QStandardPaths reads this variable on Unix when asked for a location, so it has to be
        // set before a test calls ChooseDataFolder.
        qputenv("XDG_DATA_HOME", userHome.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedDataHome); }

    QString programFile(const QString &name) const { return programFolder.filePath(name); }
    QString dataFile(const QString &name) const { return dataFolder.filePath(name); }

    // The folders are created with the fixture object and deleted with it, so no test sees the
    // files of another.
    QTemporaryDir programFolder;
    QTemporaryDir dataFolder;
    QTemporaryDir userHome;
    QByteArray savedDataHome;
};

TEST(ProgramFiles, FileInFolder)
{
    EXPECT_EQ(FileInFolder("/opt/quendra", "quendra.xml"), "/opt/quendra/quendra.xml");
    // A slash at the end of the folder must not be doubled, and the root folder, which is nothing
    // but a slash, must keep it.
    EXPECT_EQ(FileInFolder("/opt/quendra/", "quendra.xml"), "/opt/quendra/quendra.xml");
    EXPECT_EQ(FileInFolder("/", "inprogress.gif"), "/inprogress.gif");
}

TEST_F(ProgramFilesTest, ProbeLeavesNoFileBehind)
{
    EXPECT_TRUE(IsWritableFolder(programFolder.path()));
    // Hidden entries are listed too, since a probe file with a leading dot would otherwise go
    // unnoticed.
    EXPECT_TRUE(QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(IsWritableFolder(programFile("missing")));
    EXPECT_FALSE(IsWritableFolder(QString()));
}

TEST_F(ProgramFilesTest, WritableProgramFolderKeepsTheData)
{
    EXPECT_EQ(ChooseDataFolder(programFolder.path()), programFolder.path());
}

TEST_F(ProgramFilesTest, UnwritableProgramFolderUsesTheUserFolderAndCreatesIt)
{
    // A folder that cannot be written into, whoever runs the test: it does not exist.
    const QString chosen = ChooseDataFolder(programFile("not-a-folder"));
    EXPECT_TRUE(chosen.startsWith(userHome.path())) << chosen.toStdString();
    // QStandardPaths names the location without creating it, so the folder exists here because
    // ChooseDataFolder made it.
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(chosen, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

TEST_F(ProgramFilesTest, ProgramFilesAreFoundBesideTheProgram)
{
    ASSERT_TRUE(WriteFile(programFile(StarterDatabaseFileName), DatabaseWith({"eng"})));
    EXPECT_EQ(FindProgramFile(programFolder.path(), StarterDatabaseFileName), programFile(StarterDatabaseFileName));
    // A file that is not found is reported as an empty path, not as the path where it was
    // expected.
    EXPECT_TRUE(FindProgramFile(programFolder.path(), "no-such-file-of-quendra.xyz").isEmpty());
}

#ifdef QUENDRA_RELATIVE_DATADIR
TEST_F(ProgramFilesTest, InstalledProgramFindsItsFilesInTheDataFolderAndKeepsDataInTheUserFolder)
{
    // An installed tree, moved anywhere: the programs' folder and the data folder beside it.
    const QString bin = programFile("bin");
    // Paths are compared as text below, so steps such as ".." are resolved first: "bin/../share"
    // has to become "share".
    const QString data = QDir::cleanPath(bin + '/' + QUENDRA_RELATIVE_DATADIR);
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(data));
    ASSERT_TRUE(WriteFile(data + '/' + StarterDatabaseFileName, DatabaseWith({"eng"})));

    EXPECT_EQ(FindProgramFile(bin, StarterDatabaseFileName), data + '/' + StarterDatabaseFileName);
    const QString chosen = ChooseDataFolder(bin);  // writable, yet not the place for the data
    EXPECT_TRUE(chosen.startsWith(userHome.path())) << chosen.toStdString();

    LanguageDatabase database;
    const DatabaseOpening opening = OpenDatabase(database, chosen, bin);
    EXPECT_EQ(opening.starterPath, data + '/' + StarterDatabaseFileName);
    EXPECT_EQ(CodesOf(database), QStringList({"eng"}));
}
#endif

TEST_F(ProgramFilesTest, ExistingDatabaseIsReadAndTheStarterIgnored)
{
    ASSERT_TRUE(WriteFile(dataFile(DatabaseFileName), DatabaseWith({"czc", "esp"})));
    // The starter holds another language than the database, so reading the wrong file, or both,
    // would show in the codes.
    ASSERT_TRUE(WriteFile(programFile(StarterDatabaseFileName), DatabaseWith({"eng"})));

    LanguageDatabase database;
    const DatabaseOpening opening = OpenDatabase(database, dataFolder.path(), programFolder.path());
    EXPECT_EQ(opening.report.outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(opening.databasePath, dataFile(DatabaseFileName));
    EXPECT_TRUE(opening.starterPath.isEmpty());
    EXPECT_EQ(CodesOf(database), QStringList({"czc", "esp"}));
}

TEST_F(ProgramFilesTest, MissingDatabaseStartsFromTheStarterWhichStaysUnchanged)
{
    const QByteArray starter = DatabaseWith({"eng", "ger"});
    ASSERT_TRUE(WriteFile(programFile(StarterDatabaseFileName), starter));

    LanguageDatabase database;
    const DatabaseOpening opening = OpenDatabase(database, dataFolder.path(), programFolder.path());
    // The outcome is that of the starter, which was read in place of the absent database. The
    // database path already names the file to be saved later, although it does not exist yet.
    EXPECT_EQ(opening.report.outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(opening.starterPath, programFile(StarterDatabaseFileName));
    EXPECT_EQ(opening.databasePath, dataFile(DatabaseFileName));
    EXPECT_EQ(CodesOf(database), QStringList({"eng", "ger"}));

    // The first save writes quendra.xml in the data folder, never the starter.
    database.appendLanguage({"esp", "Esperanto", "Esperanto", "Esperanto", "Esperanto"});
    ASSERT_TRUE(database.SaveDatabase(opening.databasePath).saved);
    EXPECT_EQ(ReadFile(programFile(StarterDatabaseFileName)), starter);
    // Listing the folder also catches a stray file written beside the starter, which comparing the
    // starter's bytes would miss.
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({StarterDatabaseFileName}));

    LanguageDatabase reopened;
    // The saved database now exists and wins over the starter, so the language added before the
    // save is there as well.
    const DatabaseOpening again = OpenDatabase(reopened, dataFolder.path(), programFolder.path());
    EXPECT_TRUE(again.starterPath.isEmpty());
    EXPECT_EQ(CodesOf(reopened), QStringList({"eng", "ger", "esp"}));
}

TEST_F(ProgramFilesTest, WithoutAnyFileTheDatabaseIsEmpty)
{
    LanguageDatabase database;
    const DatabaseOpening opening = OpenDatabase(database, dataFolder.path(), programFolder.path());
    EXPECT_EQ(opening.report.outcome, LoadReport::Outcome::Missing);
    EXPECT_TRUE(opening.starterPath.isEmpty());
    // An empty problem text tells an absent starter from a damaged one; the outcome is Missing in
    // both cases.
    EXPECT_TRUE(opening.starterProblem.isEmpty());
    EXPECT_EQ(database.languageCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(dataFile(DatabaseFileName)));
}

TEST_F(ProgramFilesTest, DamagedStarterGivesAnEmptyDatabaseAndLeavesTheProgramFolderAlone)
{
    // The XML declaration and the root's start tag take 39 + 12 = 51 bytes with their line ends,
    // so 60 bytes stop 9 bytes further on and the root is never closed.
    const QByteArray truncated = DatabaseWith({"eng"}).left(60);
    ASSERT_TRUE(WriteFile(programFile(StarterDatabaseFileName), truncated));

    LanguageDatabase database;
    const DatabaseOpening opening = OpenDatabase(database, dataFolder.path(), programFolder.path());
    EXPECT_EQ(opening.report.outcome, LoadReport::Outcome::Missing);
    EXPECT_FALSE(opening.starterProblem.isEmpty());
    EXPECT_TRUE(opening.starterPath.isEmpty());
    EXPECT_EQ(database.languageCount(), 0);
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({StarterDatabaseFileName}));
    EXPECT_EQ(ReadFile(programFile(StarterDatabaseFileName)), truncated);
}

TEST_F(ProgramFilesTest, DamagedDatabaseIsReportedAndWrittenOverOnlyWhenKept)
{
    const QByteArray damaged = "<Languages><Language Code=\"eng\"";
    ASSERT_TRUE(WriteFile(dataFile(DatabaseFileName), damaged));
    ASSERT_TRUE(WriteFile(programFile(StarterDatabaseFileName), DatabaseWith({"eng"})));

    LanguageDatabase database;
    const DatabaseOpening opening = OpenDatabase(database, dataFolder.path(), programFolder.path());
    EXPECT_EQ(opening.report.outcome, LoadReport::Outcome::Damaged);
    EXPECT_FALSE(opening.report.reason.isEmpty());
    EXPECT_TRUE(opening.starterPath.isEmpty());  // a damaged file is not replaced by the starter unasked
    EXPECT_EQ(database.languageCount(), 0);
    // Reading made no copy.
    EXPECT_EQ(QDir(dataFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({DatabaseFileName}));

    // The database remembers that its file was damaged and refuses to save over it, leaving the
    // bytes as they were.
    const SaveReport refused = database.SaveDatabase(opening.databasePath);
    EXPECT_EQ(refused.problem, SaveReport::Problem::DamagedFile);
    EXPECT_EQ(ReadFile(dataFile(DatabaseFileName)), damaged);

    // Keeping the damaged bytes in a backup lifts the refusal, so this call has to come before the
    // save below. It takes no path, because the database knows which file it read.
    const BackupReport backup = database.keepDamagedFile();
    ASSERT_FALSE(backup.path.isEmpty()) << backup.error.toStdString();
    EXPECT_EQ(ReadFile(backup.path), damaged);
    QString starterPath;
    // The returned text is the problem, so empty means that the starter was read.
    EXPECT_TRUE(ReadStarterDatabase(database, programFolder.path(), &starterPath).isEmpty());
    EXPECT_EQ(CodesOf(database), QStringList({"eng"}));
    EXPECT_TRUE(database.SaveDatabase(opening.databasePath).saved);
    EXPECT_EQ(ReadFile(backup.path), damaged);
}

}  // namespace
