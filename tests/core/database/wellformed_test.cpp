/*
 * Checks that the database writes well-formed XML 1.0 whatever was typed, learnt or loaded, and
 * that its own reader gets the same content back. Tables of cases feed parameterised tests: one
 * sends hostile content through a save and a reload, one counts what the reader had to replace or
 * drop, and one follows text made of white space alone. QXmlStreamReader serves as an independent
 * judge of the saved bytes. The last test compares a document of many languages with the same
 * languages written one at a time.
 */
#include "core/database/languagedatabase.h"
#include "core/database/programfiles.h"
#include "core/text/interfacelanguages.h"

#include "casename.h"
#include "shared/filebytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace quendra {
namespace {

// Where a strict XML 1.0 reader stops in bytes, or an empty text when it reads them through.
std::string StrictReaderError(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);  // names with colons are XML 1.0, prefixes or not
    // An error also ends the loop, because atEnd() turns true at the first one. Only hasError()
    // tells a document read to its end from one that broke off.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return {};
    return reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber()) + ", column "
           + std::to_string(reader.columnNumber());
}

// The texts of the first language as the program reads them.
QStringList TextsOf(const LanguageDatabase &database)
{
    // Some hostile files hold no language at all, and position 0 must not be asked for then. Two
    // empty databases compare as equal.
    if (database.languageCount() == 0)
        return {};
    // The "(none)" text keeps a missing value apart from an empty one, so a reload that turns one
    // into the other fails the comparison.
    QStringList texts{database.code(0).value_or("(none)"), database.nativeName(0)};
    for (const InterfaceLanguage &language : InterfaceLanguages)
        texts << database.foreignName(0, QLatin1String(language.code)).value_or("(none)");
    return texts;
}

// A case with a file ignores its language. The profile is independent of that choice, but it needs
// a first language to be merged into.
struct HostileCase : NamedCase {
    QByteArray file;            // loaded when not empty
    NewLanguage language;       // else appended
    FrequencyProfile profile;   // merged into the first language
};

class WellFormedTest : public ::testing::TestWithParam<HostileCase> {};

// Whatever the database holds, the saved file is well-formed XML 1.0 and reads
// back to the same document.
TEST_P(WellFormedTest, SavedFileIsReadByAStrictReaderAndReadsBackTheSame)
{
    const HostileCase &c = GetParam();
    LanguageDatabase database;
    if (!c.file.isEmpty())
        ASSERT_EQ(database.loadXml(c.file).outcome, LoadReport::Outcome::Loaded);
    else
        database.appendLanguage(c.language);
    if (!c.profile.entries.empty())
        database.mergeIntoStoredProfile(0, c.profile);

    QTemporaryDir folder;
    const QString path = FileInFolder(folder.path(), DatabaseFileName);
    const SaveReport saved = database.SaveDatabase(path);
    ASSERT_TRUE(saved.saved) << saved.reason.toStdString();
    // The bytes come from the disk, not from toXml(), so the whole way of a save is checked.
    const QByteArray written = ReadFile(path);
    EXPECT_EQ(StrictReaderError(written), "") << written.toStdString();

    LanguageDatabase reloaded;
    const LoadReport report = reloaded.LoadDatabase(path);
    ASSERT_EQ(report.outcome, LoadReport::Outcome::Loaded);
    // Loading a hostile file may need repairs, but the saved file must not: whatever XML cannot
    // hold has been replaced by then.
    EXPECT_FALSE(report.repaired());
    // Writing what was just read must give the same bytes, otherwise a file would change with each
    // opening and saving.
    EXPECT_EQ(reloaded.toXml(), written);
    // The texts in memory must equal those from the file, so a replaced character is visible at
    // once and not first after a restart.
    EXPECT_EQ(TextsOf(reloaded), TextsOf(database));
    if (database.hasStoredProfile(0)) {
        EXPECT_EQ(reloaded.storedProfile(0), database.storedProfile(0));
    }
}

// XML 1.0 forbids U+0001 and U+001B even as references, while U+007F and U+009B are allowed. The
// bytes C2 9B are U+009B in UTF-8.
const QString Controls = QString::fromUtf8("c\x01\x1B[31m\x7F\xC2\x9B");
// Built from single QChars because UTF-8 has no valid form for a lone surrogate. XML 1.0 excludes
// all three of these code units.
const QString NotCharacters = QStringLiteral("a") + QChar(0xD800) + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b");

// The fields are name, file, language and profile; an empty file means that the language is
// appended instead. The invalid UTF-8 case combines an overlong form, an encoded surrogate, a
// value above U+10FFFF and a sequence cut short. The UTF-16 length is counted by hand: 11 units
// for the start tag, 1 for the surrogate, 1 for "x" and 12 for the end tag make 25, at two bytes
// each. Changing that text means changing the count.
INSTANTIATE_TEST_SUITE_P(
    HostileDatabases, WellFormedTest,
    ::testing::Values(
        HostileCase{"ControlCharactersTyped", {}, {Controls, Controls, Controls, Controls, Controls}, {}},
        HostileCase{"NotCharactersTyped", {}, {NotCharacters, NotCharacters, "", "", ""}, {}},
        HostileCase{"MarkupTyped", {}, {"a\"<b>&c]]>", "<![CDATA[x]]>", "&amp;", "\t\n\r", " "}, {}},
        HostileCase{"ControlCharactersLearnt", {}, {"xx", "", "", "", ""},
                    {4, {{QString::fromUtf8("_\u0085"), 1}, {QString::fromUtf8("\u009B"), 1}, {QString(QChar(0xFEFF)), 1}, {"a", 1}}}},
        HostileCase{"ReferencesOfOlderFiles",
                    "<Languages><Language Code=\"c&#1;\"><Description><NativeName>a&#12;b&#31;</NativeName>"
                    "</Description><Statistics><Frequencies CorpusSize=\"2\"><Frequency Sequence=\"_&#12;\" Value=\"1\"/>"
                    "<Frequency Sequence=\"&#8;\" Value=\"1\"/></Frequencies></Statistics></Language></Languages>",
                    {}, {}},
        HostileCase{"InvalidUtf8",
                    "<Languages><Language Code=\"\xFF\xFE\"><Description><NativeName>\xC0\x80 \xED\xA0\x80 \xF4\x90"
                    "\x80\x80 \xE2\x82</NativeName></Description></Language></Languages>",
                    {}, {}},
        HostileCase{"Utf16WithALoneSurrogate",
                    QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"<Languages>\xD800x</Languages>"), 2 * 25),
                    {}, {}},
        HostileCase{"RepeatedAttributes",
                    "<Languages><Language Code=\"a\" Code=\"b\"><Description><ForeignName Language=\"eng\" "
                    "Language=\"czc\">x</ForeignName></Description></Language></Languages>",
                    {}, {}},
        HostileCase{"SecondRootAndNamesXmlCannotHold",
                    "<Languages><Language Code=\"a\" b\xC3\x97=\"1\"><X\xC3\x97/><Description/></Language></Languages>"
                    "<Second/>",
                    {}, {}},
        HostileCase{"NamesNotEveryReaderTakes",
                    "<Languages><Language Code=\"a\" :ode=\"b\" a:b:c=\"d\" St\xEF\xBF\xBD=\"e\"><Description/>"
                    "<Sta\xEF\xBF\xBDtistics/></Language></Languages>",
                    {}, {}},
        HostileCase{"RootNameXmlCannotHold", "<\xC3\x97><Language Code=\"a\"/></\xC3\x97>", {}, {}},
        HostileCase{"MixedContentAndCdata",
                    "<Languages><Language Code=\"a\"><Description><NativeName>x<![CDATA[]]]]><![CDATA[>&]]>"
                    "<i> <b>y</b></i>z</NativeName></Description></Language></Languages>",
                    {}, {}},
        HostileCase{"WhiteSpaceAsReferences",
                    "<Languages><Language Code=\"&#32;\"><Description><NativeName>&#32;</NativeName>"
                    "<ForeignName Language=\"czc\">&#9;&#10;&#13;</ForeignName><ForeignName Language=\"eng\">"
                    "<![CDATA[  ]]></ForeignName><ForeignName Language=\"esp\"> &#32; </ForeignName></Description>"
                    "</Language></Languages>",
                    {}, {}}),
    CaseName());

const QString Replacement(QChar(0xFFFD));

// The last three numbers are the expected counts in the load report, and nativeName is the text
// after the replacements.
struct WhatAFileCannotHoldCase : NamedCase {
    QByteArray file;
    QString nativeName;
    qsizetype invalidBytes;
    qsizetype unwritable;
    qsizetype dropped;
};

// In the first case FF is one invalid byte and C3 another, as it opens a two-byte sequence that
// "<" does not continue, so the count is 2. The literal is split before "b" because "b" is a
// hexadecimal digit and would join the escape. The root is called "L" here, and the files are
// still expected to load.
const WhatAFileCannotHoldCase WhatAFileCannotHoldCases[] = {
    {"bytes that are not UTF-8", "<L><Language Code=\"a\"><Description><NativeName>a\xFF" "b\xC3</NativeName>"
     "</Description></Language></L>", "a" + Replacement + "b" + Replacement, 2, 0, 0},
    {"control references", "<L><Language Code=\"a\"><Description><NativeName>&#12;x&#1;</NativeName>"
     "</Description></Language></L>", Replacement + "x" + Replacement, 0, 2, 0},
    {"a repeated attribute", "<L><Language Code=\"a\" Code=\"b\"><Description><NativeName>n</NativeName>"
     "</Description></Language></L>", "n", 0, 0, 1},
    {"plain", "<L><Language Code=\"a\"><Description><NativeName>\xC5\x99</NativeName></Description></Language></L>",
     QString::fromUtf8("\xC5\x99"), 0, 0, 0},
};

class WhatAFileCannotHold : public testing::TestWithParam<WhatAFileCannotHoldCase> {};

TEST_P(WhatAFileCannotHold, IsReadAsReplacementCharactersAndReported)
{
    const WhatAFileCannotHoldCase &c = GetParam();
    LanguageDatabase database;
    const LoadReport report = database.loadXml(c.file);
    ASSERT_EQ(report.outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(database.nativeName(0), c.nativeName);
    // With the attribute repeated as "a" and then "b", the first value stays and the second is the
    // one dropped node.
    EXPECT_EQ(database.code(0), "a");
    EXPECT_EQ(report.invalidBytes, c.invalidBytes);
    EXPECT_EQ(report.unwritable, c.unwritable);
    EXPECT_EQ(report.droppedNodes, c.dropped);
    // A file counts as repaired exactly when at least one of the three counts is above zero, so
    // the plain case must not be reported.
    EXPECT_EQ(report.repaired(), c.invalidBytes + c.unwritable + c.dropped > 0);
}

INSTANTIATE_TEST_SUITE_P(LoadedText, WhatAFileCannotHold, testing::ValuesIn(WhatAFileCannotHoldCases), CaseName());

struct WhiteSpaceAloneCase : NamedCase {
    const char *content;
    QString expected;
};

// White space written as a reference or as CDATA is content, while bare white space between the
// tags is layout and gives an empty name. One reference makes the bare spaces around it count too:
// 2 + 1 + 1 = 4 spaces in the third case.
const WhiteSpaceAloneCase WhiteSpaceAloneCases[] = {
    {"a space reference", "&#32;", " "},
    {"tab, line feed and return references", "&#9;&#10;&#13;", "\t\n\r"},
    {"spaces around a reference", "  &#32; ", "    "},
    {"CDATA", "<![CDATA[ \t ]]>", " \t "},
    {"indentation only", "\n    ", ""},
};

class WhiteSpaceAlone : public testing::TestWithParam<WhiteSpaceAloneCase> {};

TEST_P(WhiteSpaceAlone, RoundTripsHoweverTheFileWroteIt)
{
    const WhiteSpaceAloneCase &c = GetParam();
    LanguageDatabase database;
    database.loadXml(QByteArray("<L><Language Code=\"a\"><Description><NativeName>") + c.content
                     + "</NativeName></Description></Language></L>");
    EXPECT_EQ(database.nativeName(0), c.expected);
    LanguageDatabase reloaded;
    // The written form has to mark the white space as content again. A bare carriage return would
    // also come back as a line feed, since XML readers normalise line ends.
    reloaded.loadXml(database.toXml());
    EXPECT_EQ(reloaded.nativeName(0), c.expected);
    // A second round shows that the form the program writes is stable, not just the form the case
    // began with.
    reloaded.loadXml(reloaded.toXml());
    EXPECT_EQ(reloaded.nativeName(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(LoadedText, WhiteSpaceAlone, testing::ValuesIn(WhiteSpaceAloneCases), CaseName());

// The languages of a document are written side by side on several threads;
// each one must come out as it does in a document of its own, in order.
TEST(WrittenForm, ManyLanguagesAsEachAlone)
{
    // The text around the languages in the written form. It is cut from the documents of one
    // language and put once around the joined result.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Languages>\n";
    const QByteArray tail = "</Languages>\n";
    QByteArray expected = head;
    // The remainder 3 falls on 3, 10, 17, 24, 31 and 38, so six languages with mixed content stand
    // among 34 others. The number in the code makes a swapped order visible, and the value i + 1
    // starts at 1, so no frequency is zero.
    for (int i = 0; i < 40; ++i) {
        // Mixed content, white space alone and markup among plain languages.
        const QByteArray language =
            i % 7 == 3 ? "<Language Code=\"m" + QByteArray::number(i) + "\"><Description><NativeName>a<b>c</b>&#32;"
                         "<![CDATA[<x>]]></NativeName></Description><Statistics /></Language>"
                       : "<Language Code=\"l" + QByteArray::number(i) + "\"><Description><NativeName>&#32;</NativeName>"
                         "</Description><Statistics><Frequencies CorpusSize=\"3\"><Frequency Sequence=\"a&amp;\" "
                         "Value=\"" + QByteArray::number(i + 1) + "\" /></Frequencies></Statistics></Language>";
        LanguageDatabase alone;
        ASSERT_EQ(alone.loadXml("<Languages>" + language + "</Languages>").outcome, LoadReport::Outcome::Loaded);
        const QByteArray written = alone.toXml();
        // The cut below goes by length alone, so the head and tail have to be confirmed first.
        ASSERT_TRUE(written.startsWith(head) && written.endsWith(tail)) << written.toStdString();
        // Takes the middle part: with a head of 51 bytes and a tail of 13, a document of 200 bytes
        // gives the 136 bytes from position 51 on.
        expected += written.mid(head.size(), written.size() - head.size() - tail.size());
    }
    expected += tail;
    LanguageDatabase loaded;
    ASSERT_EQ(loaded.loadXml(expected).outcome, LoadReport::Outcome::Loaded);
    // The input is already in written form, so loading and writing it must change nothing, neither
    // the bytes nor the order of the languages.
    EXPECT_EQ(loaded.toXml(), expected);
    // A save hands the same bytes to the file.
    QTemporaryDir folder;
    const QString path = FileInFolder(folder.path(), DatabaseFileName);
    ASSERT_TRUE(loaded.SaveDatabase(path).saved);
    EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace
}  // namespace quendra
