/*
 * Checks NeedsNoRepair, a quick look at raw bytes that says whether a document can do without
 * repair. Each case in the table holds a piece of XML, the expected answer of the quick look and
 * whether a load reports a repair; the parameterized test places it at 65 different offsets and
 * checks both answers. The quick look may turn down bytes that are in order, but it must not pass
 * bytes that need repair. A last test puts documents written by the database itself through the
 * same look.
 */
#include "core/database/languagedatabase.h"
#include "core/database/xmlform.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>

namespace quendra {
namespace {

// An element after any indentation up to 64 spaces: a fault must be found
// wherever it falls, also near the end of the bytes.
std::string DocumentWith(const std::string &element, size_t padding)
{
    // The text before the padding is 51 bytes long, so paddings from 0 to 64 let the element start
    // at bytes 51 to 115. That covers every remainder of a division by 64.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Languages>\n" + std::string(padding, ' ') + element
           + "\n</Languages>\n";
}

// What a load reports: a repair only where the quick look did not pass the bytes.
bool LoadRepairs(const std::string &xml)
{
    LanguageDatabase database;
    // Faulty documents are expected to load as well, because their faults are repaired on the way.
    // EXPECT_EQ does not leave the function, so the caller gets an answer even after a failure.
    const LoadReport report = database.loadXml(QByteArray(xml.data(), qsizetype(xml.size())));
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Loaded);
    return report.repaired();
}

// Three combinations of the two flags occur in the table: clean without repair, not clean with
// repair, and not clean without repair. A case that is clean and yet needs repair would contradict
// the promise of the quick look.
struct QuickLookCase {
    const char *name;
    std::string element;
    bool clean;        // what the quick look says
    bool needsRepair;  // what the load repairs
    operator std::string_view() const { return name; }
};

// Longer than 64 bytes, so two names built from it differ only in their 71st byte; comparing just
// the first 64 would take them for a repeated attribute. It must stay above the table, which uses
// it while being initialized.
const std::string LongName(70, 'n');

// Some literals are split right after a hex escape, as in "ab\xFF" "cd", because the escape would
// otherwise take the letters c and d as further digits.
const QuickLookCase QuickLookCases[] = {
    {"plain", "<Language Code=\"eng\"><Description><NativeName>English</NativeName></Description></Language>", true,
     false},
    {"other scripts in values and text", "<Frequency Sequence=\"\xC5\x99\xD0\xB6\xF0\x9F\x98\x80\" Value=\"1\" />"
     "<NativeName>\xE4\xB8\xAD\xE6\x96\x87</NativeName>", true, false},
    {"quotes and equals signs in text", "<NativeName>a \"b\" = 'c'</NativeName>", true, false},
    {"an apostrophe in a value", "<Frequency Sequence=\"d'\" Value=\"2\" />", true, false},
    {"a declaration and an end tag", "<?pi a=\"1\"?><Language Code=\"a\"></Language>", true, false},
    {"two attributes of the same length", "<Frequency Sequence=\"a\" Sequencf=\"1\" />", true, false},
    {"entries as the database writes them", "<Frequency Sequence=\"ab\" Value=\"12\" />\n        "
     "<Frequency Sequence=\"\xC5\x99_\" Value=\"3\" />\n    <Frequency Sequence=\"d'>\" Value=\"0\" />", true, false},
    {"entries written otherwise", "<Frequency Sequence=\"a\" Value=\"1\"/><Frequency Value=\"1\" Sequence=\"b\" />",
     true, false},
    {"a value in single quotes", "<Language Code='a' />", true, false},
    {"a closing bracket in a value", "<Language Code=\"a>b\" />", true, false},
    {"white space before an equals sign", "<Language Code =\"a\" />", true, false},
    {"long names across blocks", "<F " + LongName + "a=\"1\" " + LongName + "b=\"2\" />", true, false},

    {"a byte that is not UTF-8", "<NativeName>ab\xFF" "cd</NativeName>", false, true},
    {"a cut UTF-8 sequence", "<NativeName>ab\xC5" "cd</NativeName>", false, true},
    {"an overlong UTF-8 form", "<NativeName>\xC0\xAF</NativeName>", false, true},
    {"a surrogate in UTF-8", "<NativeName>\xED\xA0\x80</NativeName>", false, true},
    {"a non-character", "<NativeName>\xEF\xBF\xBF</NativeName>", false, true},
    {"a control character in a value", "<Language Code=\"a\x01\" />", false, true},
    {"a control character reference", "<NativeName>&#1;</NativeName>", false, true},
    {"a control character in an entry", "<Frequency Sequence=\"a\x01\" Value=\"1\" />", false, true},
    {"a byte that is not UTF-8 in an entry", "<Frequency Sequence=\"a\xC5\" Value=\"1\" />", false, true},
    {"a repeated attribute in an entry", "<Frequency Sequence=\"a\" Value=\"1\" Value=\"2\" />", false, true},
    {"a repeated attribute", "<Language Code=\"a\" Code=\"b\" />", false, true},
    {"a repeated long attribute", "<F " + LongName + "=\"1\" " + LongName + "=\"2\" />", false, true},
    {"a name of another script", "<Jm\xC3\xA9no>x</Jm\xC3\xA9no>", false, true},
    {"a name with two colons", "<a:b:c>x</a:b:c>", false, true},
    {"an attribute name with a leading colon", "<Language :a=\"x\" />", false, true},
    {"CDATA with a control character", "<NativeName><![CDATA[\x02]]></NativeName>", false, true},

    // Beyond the quick look, though no repair is needed: the repair looks closer.
    {"a reference in an entry", "<Frequency Sequence=\"&amp;\" Value=\"1\" />", false, false},
    {"a reference that needs no repair", "<NativeName>a &amp; b</NativeName>", false, false},
    {"a comment", "<!-- a --><Language Code=\"a\" />", false, false},
    {"nine attributes", "<F a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\" />", false, false},
};

class QuickLook : public testing::TestWithParam<QuickLookCase> {};

TEST_P(QuickLook, PassesOnlyWhatNeedsNoRepairWhereverItStands)
{
    const QuickLookCase &c = GetParam();
    for (size_t padding = 0; padding <= 64; ++padding) {
        const std::string xml = DocumentWith(c.element, padding);
        // Both answers are checked on the same bytes, so a fault that the quick look misses at a
        // single offset is reported with its padding.
        EXPECT_EQ(NeedsNoRepair(xml.data(), xml.size()), c.clean) << "after " << padding << " spaces";
        EXPECT_EQ(LoadRepairs(xml), c.needsRepair) << "after " << padding << " spaces";
    }
}

// With this prefix the suite is called Bytes/QuickLook, so the plain TEST below, which does not
// use the fixture, forms a suite of its own.
INSTANTIATE_TEST_SUITE_P(Bytes, QuickLook, testing::ValuesIn(QuickLookCases), CaseName());

TEST(QuickLook, PassesWhatTheDatabaseWrites)
{
    LanguageDatabase database;
    database.appendLanguage({QString::fromUtf8("\xC5\x99" "a'\"<&>"), QString::fromUtf8("N\xC3\xA1zev \"x\" = <&>"),
                             "c", "e", "o"});
    // The first number equals the sum of the counts, 3 + 2 + 1 = 6.
    database.mergeIntoStoredProfile(0, {6, {{"_a", 3}, {QString::fromUtf8("\xC5\x99\xC3\xA9_"), 2}, {"d'", 1}}});
    const QByteArray xml = database.toXml();
    // The escaped markup of the names is the one thing that needs a closer look.
    EXPECT_FALSE(NeedsNoRepair(xml.constData(), size_t(xml.size())));
    // The same document without angle brackets and ampersands. Its quotes and apostrophes must be
    // written as they are, since a reference in their place would make the quick look turn the
    // bytes down.
    LanguageDatabase plain;
    plain.appendLanguage({QString::fromUtf8("\xC5\x99" "a'"), QString::fromUtf8("N\xC3\xA1zev \"x\" = 'y'"), "c", "e",
                          "o"});
    plain.mergeIntoStoredProfile(0, {6, {{"_a", 3}, {QString::fromUtf8("\xC5\x99\xC3\xA9_"), 2}, {"d'", 1}}});
    const QByteArray plainXml = plain.toXml();
    EXPECT_TRUE(NeedsNoRepair(plainXml.constData(), size_t(plainXml.size())));
}

}  // namespace
}  // namespace quendra
