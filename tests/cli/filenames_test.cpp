/*
 * Checks that a file name keeps its exact bytes from the command line to the opening of the file,
 * even where they are no valid UTF-8, while people see a readable form. The table sends bytes
 * through decoding and then both ways on: back to the bytes, and to the shown text. The fixture
 * tests put real files in a temporary folder and run the tool on them, first as a process, then
 * inside the test program.
 */
#include "cli/filenames.h"

#include "casename.h"
#include "shared/filebytes.h"
#include "shared/toolprocess.h"
#include "toolinprocess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace quendra;

namespace {

struct NameCase : NamedCase {
    QByteArray bytes;  // as the system has the name
    QString shown;
};

// Each byte that fits no valid sequence is shown as its own U+FFFD. By bit layout ED B3 A9 would
// spell the surrogate U+DCE9 and C0 AF a slash; UTF-8 forbids both, so they show as three and two
// marks. The literal before "b" is split because b would otherwise be read as another hex digit of
// the escape.
const NameCase NameRows[] = {
    {"UTF-8 stays as it is", "texty/čeština.txt", QStringLiteral("texty/čeština.txt")},
    {"a Latin-1 letter", "bad\xe9.txt", QStringLiteral("bad\uFFFD.txt")},
    {"a cut-off sequence at the end", "end\xc3", QStringLiteral("end\uFFFD")},
    {"an encoded surrogate is no UTF-8", "\xed\xb3\xa9", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
    {"an overlong slash", "a\xc0\xaf" "b", QStringLiteral("a\uFFFD\uFFFD" "b")},
};

class FileNames : public testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ComeBackAsTheSystemsBytes)
{
    const NameCase &row = GetParam();
    const QString kept = cli::DecodeArgument(row.bytes.constData());
    EXPECT_EQ(cli::EncodeFileName(kept), row.bytes);
    EXPECT_EQ(cli::ShownFileName(kept), row.shown);
}

INSTANTIATE_TEST_SUITE_P(FileNames, FileNames, testing::ValuesIn(NameRows), CaseName());

class FileArguments : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
};

// The name goes to the tool as bytes: QProcess would pass it as UTF-8.
TEST_F(FileArguments, ANameThatIsNotUtf8IsOpened)
{
    const QByteArray path = QFile::encodeName(folder.path()) + "/bad\xe9.txt";
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(descriptor, 0);
    const QByteArray text = "Všichni lidé rodí se svobodní a sobě rovní co do důstojnosti a práv.";
    ASSERT_EQ(::write(descriptor, text.constData(), size_t(text.size())), text.size());
    ::close(descriptor);

    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    // The argument after the script becomes $0, here the tool's path, and printf makes octal 351
    // into the byte E9. With exec the tool replaces the shell, so the status and output read below
    // are its own.
    tool.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" identify -H \"$(printf 'bad\\351.txt')\" missing.txt",
                                           QStringLiteral(QUENDRA_CLI_PROGRAM)});
    const ToolRun result = FinishTool(tool);
    EXPECT_EQ(result.output.section('\t', 0, 1), QStringLiteral("bad\uFFFD.txt\tczc")) << result.error.toStdString();
    EXPECT_EQ(result.error, "quendra-cli: cannot read missing.txt: No such file or directory\n");
    EXPECT_EQ(result.status, 2);
}

TEST_F(FileArguments, MissingFilesAreReportedAndTheOthersAnswered)
{
    cli::ToolSetup setup;
    setup.programFolder = folder.path();
    setup.dataFolder = [this] { return folder.path(); };
    setup.locale = QLocale::c();
    const QDir here(folder.path());
    ASSERT_TRUE(WriteFile(here.filePath("english.txt"), "All human beings are born free and equal in dignity."));
    ASSERT_TRUE(WriteFile(here.filePath("german.txt"), "Alle Menschen sind frei und gleich an Würde geboren."));
    const QStringList database{"--db", QStringLiteral(QUENDRA_STARTER_DATABASE)};
    // The missing file stands in the middle, so the German answer shows that the run goes on after
    // the error.
    const QStringList files{here.filePath("english.txt"), here.filePath("gone.txt"), here.filePath("german.txt")};

    for (const bool lines : {false, true}) {
        const ToolRun result = RunToolInProcess(
            database + QStringList{"identify", "--alternatives=0"} + (lines ? QStringList{"--lines"} : QStringList())
                + files,
            setup);
        // With no alternatives the tab before the empty field is still written. Each file holds
        // one line, so --lines gives the same output.
        EXPECT_EQ(result.output, files[0] + "\teng\t\n" + files[2] + "\tger\t\n") << lines;
        EXPECT_EQ(result.error, "quendra-cli: cannot read " + files[1] + ": No such file or directory\n");
        EXPECT_EQ(result.status, cli::WrongUsage);
    }
    const ToolRun none = RunToolInProcess(database + QStringList{"identify", files[1]}, setup);
    EXPECT_EQ(none.output, QString());
    EXPECT_EQ(none.status, cli::WrongUsage);

    const ToolRun withoutNames =
        RunToolInProcess(database + QStringList{"identify", "--no-filename", "--alternatives=0", files[0], files[2]}, setup);
    EXPECT_EQ(withoutNames.output, "eng\t\nger\t\n");
    EXPECT_EQ(withoutNames.status, 0);
    // Asking for names and for no names at once is refused.
    EXPECT_EQ(RunToolInProcess(database + QStringList{"identify", "-H", "--no-filename", files[0]}, setup).status,
              cli::WrongUsage);
}

}  // namespace
