/*
 * Checks that control characters in stored names, language codes and file names cannot act on the
 * terminal that shows them. A table covers the two replacing functions, one for running text and
 * one for a single field. The last test then plants such characters in a database and a file name,
 * runs several commands on them in the test program, and searches everything they print.
 */
#include "cli/safetext.h"

#include "casename.h"
#include "shared/filebytes.h"
#include "toolinprocess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace quendra;

namespace {

struct SafeTextCase : NamedCase {
    const char16_t *text;
    const char16_t *asText;   // SafeText
    const char16_t *asField;  // SafeField
};

// Running text keeps tabs, line feeds and a carriage return directly before a line feed; a lone
// one could overwrite the line and is replaced. A field keeps none of them, since a tab or line
// end would look like a separator, so "\r\n" becomes two marks. U+00A0 lies just past the C1
// controls and stays.
const SafeTextCase SafeTextRows[] = {
    {"plain text stays", u"Buenos días ☺", u"Buenos días ☺", u"Buenos días ☺"},
    {"clearing the screen and setting the title", u"\x1b[2J\x1b]0;owned\a!", u"\uFFFD[2J\uFFFD]0;owned\uFFFD!",
     u"\uFFFD[2J\uFFFD]0;owned\uFFFD!"},
    {"tab and line ends in running text", u"a\tb\nc\r\nd", u"a\tb\nc\r\nd", u"a\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    {"a lone carriage return", u"paid\rowed", u"paid\uFFFDowed", u"paid\uFFFDowed"},
    {"a carriage return at the end", u"end\r", u"end\uFFFD", u"end\uFFFD"},
    {"DEL and the C1 controls", u"a\x7f b\x9b c\x85 \xa0", u"a\uFFFD b\uFFFD c\uFFFD \xa0", u"a\uFFFD b\uFFFD c\uFFFD \xa0"},
};

class SafeTextCases : public testing::TestWithParam<SafeTextCase> {};

TEST_P(SafeTextCases, ReplacesWhatWouldActOnATerminal)
{
    const SafeTextCase &row = GetParam();
    EXPECT_EQ(cli::SafeText(QStringView(row.text)), QString::fromUtf16(row.asText));
    EXPECT_EQ(cli::SafeField(QStringView(row.text)), QString::fromUtf16(row.asField));
}

INSTANTIATE_TEST_SUITE_P(SafeText, SafeTextCases, testing::ValuesIn(SafeTextRows), CaseName());

// Whether the text holds a character that a terminal would act on; tab and
// line breaks only where asked.
bool HoldsControls(const QString &text, bool breaksAllowed)
{
    // A carriage return counts as a control even where breaks are allowed.
    for (const QChar c : text) {
        if (cli::IsControlCharacter(c.unicode()) && !(breaksAllowed && (c == u'\n' || c == u'\t')))
            return true;
    }
    return false;
}

TEST(SafeText, StoredNamesAndFileNamesReachNoTerminal)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    cli::ToolSetup setup;
    setup.programFolder = folder.path();
    setup.dataFolder = [&folder] { return folder.path(); };
    setup.locale = QLocale::c();
    const QString database = QDir(folder.path()).filePath(QStringLiteral("languages.xml"));
    const auto run = [&](const QStringList &arguments, const QByteArray &input = {}) {
        return RunToolInProcess(QStringList{"--db", database} + arguments, setup, input);
    };
    // XML holds no C0 control but tab and line ends; it holds DEL and the C1
    // controls (U+009B begins a sequence as ESC [ does).
    const QByteArray hostile = "x&#x9b;2J&#x7f;&#x9;&#xd;&#xa;&#x9b;1m";
    // The same name is stored for three languages; the copies below are needed because replace
    // changes the array it is called on.
    const QByteArray names = "<ForeignName Language=\"czc\">" + hostile + "</ForeignName>";
    ASSERT_TRUE(WriteFile(database,
                          "<Languages><Language Code=\"" + hostile + "\"><Description><NativeName>" + hostile
                              + "</NativeName>" + names + QByteArray(names).replace("czc", "eng") + QByteArray(names).replace("czc", "esp")
                              + "</Description></Language></Languages>"));
    // The code as the parser gives it back. The literals are split because the digits 2 and 1
    // would extend the hex escape.
    const QString code = QStringLiteral("x\x9b" "2J\x7f\t\r\n\x9b" "1m");
    // Succeeds only if the code is matched with its controls intact, and gives the language
    // something to be identified by.
    ASSERT_EQ(run({"train", code}, "abc").status, 0);
    const QString file = QDir(folder.path()).filePath(QStringLiteral("\x1b]0;title\a\ttext.txt"));
    ASSERT_TRUE(WriteFile(file, "abc"));

    // One mark for each control: five in a row stand for DEL, tab, carriage return, line feed and
    // U+009B.
    const QString shown = QStringLiteral("x\uFFFD" "2J\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD" "1m");
    EXPECT_EQ(run({"languages"}).output, shown + '\t' + shown + '\n');
    const ToolRun tsv = run({"identify", "-H", file});
    EXPECT_EQ(tsv.output, QDir(folder.path()).filePath(QStringLiteral("\uFFFD]0;title\uFFFD\uFFFDtext.txt\t"))
                              + shown + "\t\n");
    // JSON escapes the controls instead of replacing them, so a reader of the output gets the real
    // name back.
    const ToolRun json = run({"identify", "--format", "jsonl", file});
    EXPECT_TRUE(json.output.contains(QStringLiteral("\\u001b]0;title\\u0007\\ttext.txt\"")))
        << json.output.toStdString();
    EXPECT_TRUE(json.output.contains(QStringLiteral("\"x\\u009b2J\\u007f\\t\\r\\n\\u009b1m\"")))
        << json.output.toStdString();
    const ToolRun ngrams = run({"ngrams", code});
    EXPECT_EQ(ngrams.status, 0);
    const ToolRun missing = run({"identify", file + "-missing"});
    EXPECT_TRUE(missing.error.contains(QStringLiteral("\uFFFD]0;title\uFFFD"))) << missing.error.toStdString();

    // Breaks are allowed here because the tool's own separators are tabs and line feeds; the exact
    // comparisons above show that none comes from a name.
    for (const ToolRun &result : {tsv, json, ngrams, missing, run({"languages"})}) {
        EXPECT_FALSE(HoldsControls(result.output, true)) << result.output.toStdString();
        EXPECT_FALSE(HoldsControls(result.error, true)) << result.error.toStdString();
    }
}

}  // namespace
