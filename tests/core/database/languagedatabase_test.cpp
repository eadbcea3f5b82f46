/*
 * Checks LanguageDatabase as a tree in memory, passing XML in as bytes and reading it back through
 * toXml, along with the functions that build the entry shown for a language and take its code out
 * again. Load and LanguageXml prepare the starting tree; the tests then append, remove, merge or
 * repair, and compare single values or the whole document. Languages are addressed by position,
 * which a removal shifts and an append does not. Statistics are validated when storedProfile or
 * mergeIntoStoredProfile uses them, not when they are loaded. A refused merge must throw and leave
 * the document as it was, while a successful change moves the revision of that profile.
 */
#include "core/database/languagedatabase.h"

#include "core/database/languageentry.h"

#include "casename.h"
#include "shared/profileof.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QString>

#include <optional>

namespace quendra {
namespace {

// Ends with a line break, so an expected document continues with its root element on the second
// line.
const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Records a failure but cannot stop the test, as ASSERT does not work in a function that returns a
// value. What the database held before is replaced.
LanguageDatabase &Load(LanguageDatabase &database, const QByteArray &xml)
{
    const LoadReport report = database.loadXml(xml);
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Loaded) << report.reason.toStdString();
    return database;
}

// Every name is derived from the code: "ces" gives the native name "ces" and the foreign names
// "c-ces", "e-ces" and "o-ces". A wrong value in a failure thus tells which language and which
// name were read. The code and the frequencies go in as raw XML, and empty frequencies give the
// Statistics of a language never trained.
QByteArray LanguageXml(const QByteArray &code, const QByteArray &frequencies)
{
    return "<Language Code=\"" + code + "\"><Description><NativeName>" + code
           + "</NativeName><ForeignName Language=\"czc\">c-" + code + "</ForeignName><ForeignName Language=\"eng\">e-"
           + code + "</ForeignName><ForeignName Language=\"esp\">o-" + code + "</ForeignName></Description><Statistics>"
           + frequencies + "</Statistics></Language>";
}

TEST(LanguageDatabase, StartsAsAnEmptyRootNamedLanguages)
{
    LanguageDatabase database;
    EXPECT_EQ(database.languageCount(), 0);
    // An empty element is written with a space before the slash, and the document ends with a line
    // break.
    EXPECT_EQ(database.toXml(), Declaration + "<Languages />\n");
}

TEST(LanguageDatabase, NewLanguageHasTheShapeOfANeverTrainedOne)
{
    LanguageDatabase database;
    Load(database, "<Languages>" + LanguageXml("ces", "") + "</Languages>");
    const int position = database.appendLanguage({"eng", "English", "angličtina", "English", "angla"});
    // A language without any text still gets its full set of elements, as the last block of the
    // expected document shows.
    database.appendLanguage({});

    // The returned position counts from 0: "ces" holds 0, so the first language appended gets 1.
    EXPECT_EQ(position, 1);
    EXPECT_EQ(database.languageCount(), 3);
    // Compared byte for byte, so this also fixes the two-space indentation, the order of the
    // foreign names and the form of empty elements. A change to any of them changes every file
    // that is saved.
    const QByteArray expected = Declaration + "<Languages>\n"
                                              "  <Language Code=\"ces\">\n"
                                              "    <Description>\n"
                                              "      <NativeName>ces</NativeName>\n"
                                              "      <ForeignName Language=\"czc\">c-ces</ForeignName>\n"
                                              "      <ForeignName Language=\"eng\">e-ces</ForeignName>\n"
                                              "      <ForeignName Language=\"esp\">o-ces</ForeignName>\n"
                                              "    </Description>\n"
                                              "    <Statistics />\n"
                                              "  </Language>\n"
                                              "  <Language Code=\"eng\">\n"
                                              "    <Description>\n"
                                              "      <NativeName>English</NativeName>\n"
                                              "      <ForeignName Language=\"czc\">angličtina</ForeignName>\n"
                                              "      <ForeignName Language=\"eng\">English</ForeignName>\n"
                                              "      <ForeignName Language=\"esp\">angla</ForeignName>\n"
                                              "    </Description>\n"
                                              "    <Statistics />\n"
                                              "  </Language>\n"
                                              "  <Language Code=\"\">\n"
                                              "    <Description>\n"
                                              "      <NativeName />\n"
                                              "      <ForeignName Language=\"czc\" />\n"
                                              "      <ForeignName Language=\"eng\" />\n"
                                              "      <ForeignName Language=\"esp\" />\n"
                                              "    </Description>\n"
                                              "    <Statistics />\n"
                                              "  </Language>\n"
                                              "</Languages>\n";
    EXPECT_EQ(database.toXml(), expected);
    // Both the code and the name are empty, which leaves the space that separates them.
    EXPECT_EQ(LanguageEntry(database, 2, "eng"), " ");
    // An empty Statistics element does not count as a stored profile.
    EXPECT_FALSE(database.hasStoredProfile(1));
}

TEST(LanguageDatabase, PositionsCountOnlyTheLanguagesOfTheRoot)
{
    LanguageDatabase database;
    // Only Language elements directly below the root get a position: "aaa" is 0, "bbb" is 1 and
    // "aab" is 2. Note is skipped, and "in" lies one level too deep inside Other.
    Load(database, "<Root><Note/>" + LanguageXml("aaa", "") + "<Other><Language Code=\"in\"/></Other>"
                       + LanguageXml("bbb", "") + "<Note/>" + LanguageXml("aab", "") + "</Root>");
    // A file holds no code twice; a database in memory may (the dialog and the tool refuse it).
    database.removeLanguage(2);
    // Takes position 2, which the removal has just freed. The inner braces fill the array of
    // foreign names.
    database.appendLanguage({"aaa", "aaa", {"c-aaa", "e-aaa", "o-aaa"}});

    EXPECT_EQ(database.languageCount(), 3);
    EXPECT_EQ(database.code(0), "aaa");
    EXPECT_EQ(database.code(1), "bbb");
    EXPECT_EQ(database.code(2), "aaa");
    // A position past either end gives no value instead of an error.
    EXPECT_EQ(database.code(3), std::nullopt);
    EXPECT_EQ(database.code(-1), std::nullopt);
    EXPECT_EQ(database.nativeName(1), "bbb");
    EXPECT_EQ(database.foreignName(1, "esp"), "o-bbb");
    // A name in a language that is not stored is absent, which differs from one that is stored
    // empty.
    EXPECT_EQ(database.foreignName(1, "deu"), std::nullopt);

    // With "aaa" at both 0 and 2, the first one is found.
    EXPECT_EQ(database.findLanguage("aaa"), 0);
    EXPECT_EQ(database.findLanguage("bbb"), 1);
    // The comparison is case-sensitive, so a code taken from an upper-cased entry has to be
    // lowered first.
    EXPECT_EQ(database.findLanguage("BBB"), -1);
    EXPECT_EQ(database.findLanguage("in"), -1);
    EXPECT_EQ(database.findLanguage(""), -1);

    // Appending keeps every earlier position.
    EXPECT_EQ(database.appendLanguage({"ccc", "", "", "", ""}), 3);
    EXPECT_EQ(database.code(1), "bbb");
    EXPECT_EQ(database.findLanguage("ccc"), 3);
}

// One row: a Language element, the name that LanguageName must give for "eng" and the line that
// LanguageEntry must build from it.
struct NamesAndEntriesCase : NamedCase {
    QByteArray language;
    QString expectedName;
    QString expectedEntry;
};

// The fallback runs from the name in the interface language to the native name and then to the
// code. The first step looks at presence: an empty "eng" element is used as it stands and gives "X
// ". The second looks at content: an empty NativeName is passed over, so "xy" serves as both code
// and name. Upper-casing applies to the code and leaves the name alone, as "ŭ mixed Case" shows.
const NamesAndEntriesCase NamesAndEntriesCases[] = {
    {"interface name as stored", LanguageXml("eng", ""), "e-eng", "ENG e-eng"},
    {"empty interface name stays empty",
     "<Language Code=\"x\"><Description><NativeName>N</NativeName><ForeignName Language=\"eng\"/></Description></Language>",
     "", "X "},
    {"missing interface name falls back to the native name",
     "<Language Code=\"x\"><Description><NativeName>Native</NativeName><ForeignName Language=\"czc\">C</ForeignName></Description></Language>",
     "Native", "X Native"},
    {"then to the code", "<Language Code=\"xy\"><Description><NativeName/></Description></Language>", "xy", "XY xy"},
    {"without a code the entry begins with the space",
     "<Language><Description><ForeignName Language=\"eng\">Name</ForeignName></Description></Language>", "Name",
     " Name"},
    {"only the code is upper-cased", "<Language Code=\"čeř\"><Description><ForeignName Language=\"eng\">ŭ mixed Case</ForeignName></Description></Language>",
     "ŭ mixed Case", "ČEŘ ŭ mixed Case"},
};

class NamesAndEntries : public testing::TestWithParam<NamesAndEntriesCase> {};

TEST_P(NamesAndEntries, FollowTheStoredNames)
{
    const NamesAndEntriesCase &c = GetParam();
    LanguageDatabase database;
    Load(database, "<Languages>" + c.language + "</Languages>");
    EXPECT_EQ(LanguageName(database, 0, "eng"), c.expectedName);
    EXPECT_EQ(LanguageEntry(database, 0, "eng"), c.expectedEntry);
}

INSTANTIATE_TEST_SUITE_P(LanguageDatabase, NamesAndEntries, testing::ValuesIn(NamesAndEntriesCases), CaseName());

struct CodeFromEntryCase : NamedCase {
    QString entry;
    QString code;
};

// The code is what stands before the first space, or the whole text if there is none. An entry
// that begins with a space therefore gives an empty code.
const CodeFromEntryCase CodeFromEntryCases[] = {
    {"code and name", "ENG English", "eng"},
    {"letters beyond ASCII", "ČEŠ čeština", "češ"},
    {"no code before the space", " Name", ""},
    {"empty entry", "", ""},
    {"only a code", "ABC", "abc"},
    {"the first word only", "A B C", "a"},
};

class CodeFromEntryOf : public testing::TestWithParam<CodeFromEntryCase> {};

TEST_P(CodeFromEntryOf, IsTheFirstWordInLowerCase)
{
    // Undoes the upper-casing of LanguageEntry, letters outside ASCII included: "ČEŠ" becomes
    // "češ".
    EXPECT_EQ(CodeFromEntry(GetParam().entry), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(LanguageDatabase, CodeFromEntryOf, testing::ValuesIn(CodeFromEntryCases), CaseName());

TEST(LanguageDatabase, StoredProfileReadsEntriesInDocumentOrder)
{
    LanguageDatabase database;
    // The three languages stand for no Frequencies, a filled one and an empty one. In the filled
    // one, Other is skipped, a Value of 0 is accepted, and 2147483647 is the largest number
    // allowed. Its counts add up to 2147483652, more than its CorpusSize, so the two are not
    // checked against each other.
    Load(database, "<Languages>" + LanguageXml("a", "")
                       + LanguageXml("b", "<Frequencies CorpusSize=\"2147483647\"><Frequency Sequence=\"ř\" Value=\"5\"/>"
                                          "<Frequency Sequence=\"_a\" Value=\"0\"/><Other/>"
                                          "<Frequency Sequence=\"ab_\" Value=\"2147483647\"/></Frequencies>")
                       + LanguageXml("c", "<Frequencies/>") + "</Languages>");

    // No Frequencies element means no profile at all, unlike the empty one of the third language.
    EXPECT_EQ(database.storedProfile(0), std::nullopt);
    EXPECT_FALSE(database.hasStoredProfile(0));
    EXPECT_TRUE(database.hasStoredProfile(1));
    EXPECT_EQ(database.storedProfile(1), ProfileOf(2147483647, {{"ř", 5}, {"_a", 0}, {"ab_", 2147483647}}));
    // An empty Frequencies without CorpusSize is a valid empty profile.
    EXPECT_EQ(database.storedProfile(2), ProfileOf(0, {}));
}

// One row: the Frequencies element to store and the problem that using it must report.
struct InconsistentStoredProfileCase : NamedCase {
    QByteArray frequencies;
    ProfileProblem problem;
};

// Numbers must be plain digits: a sign, a leading space and an empty value are all refused.
// 2147483648 is one more than the largest value, and the number of twenty nines would not even fit
// into 64 bits, so a reader that wraps around would be caught. A CorpusSize of 0 is refused only
// because an entry stands beside it. The repeated "ab" has "b" in between, so comparing neighbours
// would not find it.
const InconsistentStoredProfileCase InconsistentStoredProfileCases[] = {
    {"no CorpusSize", "<Frequencies><Frequency Sequence=\"a\" Value=\"1\"/></Frequencies>",
     ProfileProblem::MissingCorpusSize},
    {"CorpusSize with a sign", "<Frequencies CorpusSize=\"+1\"><Frequency Sequence=\"a\" Value=\"1\"/></Frequencies>",
     ProfileProblem::InvalidCorpusSize},
    {"CorpusSize past 32 bits",
     "<Frequencies CorpusSize=\"2147483648\"><Frequency Sequence=\"a\" Value=\"1\"/></Frequencies>",
     ProfileProblem::InvalidCorpusSize},
    {"CorpusSize 0 with entries", "<Frequencies CorpusSize=\"0\"><Frequency Sequence=\"a\" Value=\"1\"/></Frequencies>",
     ProfileProblem::ZeroCorpusSize},
    {"no Value", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\"/></Frequencies>",
     ProfileProblem::MissingValue},
    {"negative Value", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" Value=\"-1\"/></Frequencies>",
     ProfileProblem::InvalidValue},
    {"Value past 32 bits",
     "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" Value=\"99999999999999999999\"/></Frequencies>",
     ProfileProblem::InvalidValue},
    {"Value with spaces", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" Value=\" 1\"/></Frequencies>",
     ProfileProblem::InvalidValue},
    {"empty Value", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" Value=\"\"/></Frequencies>",
     ProfileProblem::InvalidValue},
    {"no Sequence", "<Frequencies CorpusSize=\"1\"><Frequency Value=\"1\"/></Frequencies>",
     ProfileProblem::MissingSequence},
    {"empty Sequence", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"\" Value=\"1\"/></Frequencies>",
     ProfileProblem::MissingSequence},
    {"duplicate Sequence",
     "<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"ab\" Value=\"1\"/><Frequency Sequence=\"b\" Value=\"1\"/>"
     "<Frequency Sequence=\"ab\" Value=\"1\"/></Frequencies>",
     ProfileProblem::DuplicateSequence},
};

class InconsistentStoredProfile : public testing::TestWithParam<InconsistentStoredProfileCase> {};

TEST_P(InconsistentStoredProfile, IsRefusedNamingItsLanguage)
{
    const InconsistentStoredProfileCase &c = GetParam();
    LanguageDatabase database;
    // The faulty language stands second, so an error that carried a default position of 0 would
    // fail the check.
    Load(database, "<Languages>" + LanguageXml("a", "") + LanguageXml("b", c.frequencies) + "</Languages>");
    const QByteArray before = database.toXml();
    // Loading went through, so the first use of the profile is where the problem has to surface.
    try {
        (void)database.storedProfile(1);
        ADD_FAILURE() << "storedProfile accepted it";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), c.problem);
        EXPECT_EQ(error.languagePosition(), 1);
    }
    try {
        // Merging reads the stored profile first. It must refuse with the same problem and not add
        // counts to figures it cannot trust.
        database.mergeIntoStoredProfile(1, ProfileOf(1, {{"a", 1}}));
        ADD_FAILURE() << "the merge accepted it";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), c.problem);
        EXPECT_EQ(error.languagePosition(), 1);
    }
    // Neither the failed read nor the failed merge may leave a trace in the document.
    EXPECT_EQ(database.toXml(), before);
}

// Whatever made it unusable, its repair makes the profile usable and keeps
// the entries that were fine; a second repair changes nothing.
TEST_P(InconsistentStoredProfile, IsMadeUsableByItsRepair)
{
    LanguageDatabase database;
    // The first language has a sound profile, to show that a repair reports no change there and
    // that repairing its neighbour leaves it alone.
    Load(database, "<Languages>" + LanguageXml("a", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"x\" Value=\"1\"/>"
                                                    "</Frequencies>")
                       + LanguageXml("b", GetParam().frequencies) + "</Languages>");
    const quint64 revision = database.profileRevision(1);
    EXPECT_FALSE(database.repairStoredProfile(0).changed());
    EXPECT_TRUE(database.repairStoredProfile(1).changed());
    // Whoever holds the old revision must be able to see that the profile is another one now.
    EXPECT_NE(database.profileRevision(1), revision);
    const std::optional<FrequencyProfile> profile = database.storedProfile(1);
    ASSERT_TRUE(profile);
    // Where the only entry is itself the faulty one, nothing may be left of it, so an empty
    // profile passes as well.
    EXPECT_TRUE(std::any_of(profile->entries.begin(), profile->entries.end(),
                            [](const Frequency &entry) { return entry.sequence == "a" || entry.sequence == "ab"; })
                || profile->entries.empty());
    const QByteArray repaired = database.toXml();
    // A repaired profile must count as sound, or each further call would report a change again.
    EXPECT_FALSE(database.repairStoredProfile(1).changed());
    EXPECT_EQ(database.toXml(), repaired);
    EXPECT_EQ(database.storedProfile(0), ProfileOf(1, {{"x", 1}}));
}

INSTANTIATE_TEST_SUITE_P(LanguageDatabase, InconsistentStoredProfile, testing::ValuesIn(InconsistentStoredProfileCases), CaseName());

TEST(LanguageDatabase, FirstTrainingCreatesTheStoredProfile)
{
    LanguageDatabase database;
    database.appendLanguage({"eng", "English", "angličtina", "English", "angla"});
    // The corpus size is the sum of the counts, 3 + 2 + 1 + 1 = 7.
    const FrequencyProfile text = ProfileOf(7, {{"a", 3}, {"b", 2}, {"_a", 1}, {"ab_", 1}});

    database.mergeIntoStoredProfile(0, text);
    EXPECT_EQ(database.storedProfile(0), text);

    // Training an empty text still leaves a Frequencies with CorpusSize 0.
    database.appendLanguage({"epo", "", "", "", ""});
    database.mergeIntoStoredProfile(1, {});
    // Training on nothing is still recorded: the result is an empty profile, whereas a language
    // never trained gives none.
    EXPECT_EQ(database.storedProfile(1), ProfileOf(0, {}));
    EXPECT_TRUE(database.toXml().contains("<Frequencies CorpusSize=\"0\" />"));
}

TEST(LanguageDatabase, TrainingSumsSharedNgramsAndAppendsNewOnes)
{
    LanguageDatabase database;
    Load(database, "<Languages>"
                       + LanguageXml("a", "<Frequencies CorpusSize=\"6\"><Frequency Sequence=\"x\" Value=\"1\"/>"
                                          "<Frequency Sequence=\"y\" Value=\"2\"/><Frequency Sequence=\"xy\" Value=\"3\"/>"
                                          "</Frequencies>")
                       + "</Languages>");

    // Sizes add up to 6 + 10 = 16. Shared sequences add their counts, "y" to 2 + 4 = 6 and "xy" to
    // 3 + 1 = 4, while "x" keeps its 1. The stored order stays, and new sequences follow in the
    // order in which the merge brings them.
    database.mergeIntoStoredProfile(0, ProfileOf(10, {{"y", 4}, {"z", 1}, {"w", 1}, {"xy", 1}, {"zw", 2}, {"xyz", 1}}));
    const FrequencyProfile expected =
        ProfileOf(16, {{"x", 1}, {"y", 6}, {"xy", 4}, {"z", 1}, {"w", 1}, {"zw", 2}, {"xyz", 1}});
    EXPECT_EQ(database.storedProfile(0), expected);

    // The same text again doubles what it brought.
    database.mergeIntoStoredProfile(0, ProfileOf(10, {{"y", 4}, {"z", 1}, {"w", 1}, {"xy", 1}, {"zw", 2}, {"xyz", 1}}));
    // One more round adds the same amounts: 16 + 10 = 26, and "y" goes from 6 to 10. Nothing is
    // appended twice.
    EXPECT_EQ(database.storedProfile(0),
              ProfileOf(26, {{"x", 1}, {"y", 10}, {"xy", 5}, {"z", 2}, {"w", 2}, {"zw", 4}, {"xyz", 2}}));
}

struct RefusedTrainingCase : NamedCase {
    FrequencyProfile profile;
    // The sequence the error must name. It is empty when the problem lies in the CorpusSize or in
    // a sequence that cannot be written.
    QString sequence;
    // Rows that leave this out expect an overflow.
    ProfileProblem problem = ProfileProblem::CountOverflow;
};

// The stored profile has "b" at 100 and a CorpusSize of 101; the limit is 2147483647. In the first
// row "b" would reach 100 + 2147483548 = 2147483648, one too many. In the second the CorpusSize
// would reach 101 + 2147483547, again one too many. In the third "b" lands exactly on the limit,
// but the CorpusSize goes past it. Some rows put the acceptable "new" first, so a merge that
// writes as it goes would leave it behind.
const RefusedTrainingCase RefusedTrainingCases[] = {
    {"a Value", ProfileOf(1, {{"new", 1}, {"b", 2147483548}}), "b"},
    {"the CorpusSize", ProfileOf(2147483547, {{"new", 1}}), ""},
    {"exactly at the limit is fine for a Value but not the CorpusSize",
     ProfileOf(2147483647, {{"b", 2147483547}}), ""},
    // What would not read back as it was given: cut short, or another character.
    {"a zero", ProfileOf(2, {{"new", 1}, {QString(QChar(0)), 1}}), "", ProfileProblem::UnwritableSequence},
    {"a zero inside", ProfileOf(1, {{QStringLiteral("a") + QChar(0), 1}}), "", ProfileProblem::UnwritableSequence},
    {"a form feed", ProfileOf(1, {{"_\f", 1}}), "", ProfileProblem::UnwritableSequence},
    {"U+FFFF", ProfileOf(1, {{QString(QChar(0xFFFF)), 1}}), "", ProfileProblem::UnwritableSequence},
    {"a lone surrogate", ProfileOf(1, {{QString(QChar(0xD800)), 1}}), "", ProfileProblem::UnwritableSequence},
};

class RefusedTraining : public testing::TestWithParam<RefusedTrainingCase> {};

TEST_P(RefusedTraining, ChangesNothing)
{
    const RefusedTrainingCase &c = GetParam();
    LanguageDatabase database;
    Load(database, "<Languages>"
                       + LanguageXml("a", "<Frequencies CorpusSize=\"101\"><Frequency Sequence=\"a\" Value=\"1\"/>"
                                          "<Frequency Sequence=\"b\" Value=\"100\"/></Frequencies>")
                       + "</Languages>");
    const QByteArray before = database.toXml();
    // Kept next to the document, because a revision that moved without a change would also be
    // wrong.
    const quint64 revision = database.profileRevision(0);
    try {
        database.mergeIntoStoredProfile(0, c.profile);
        ADD_FAILURE() << "the merge was accepted";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), c.problem);
        EXPECT_EQ(error.sequence(), c.sequence);
        EXPECT_EQ(error.languagePosition(), 0);
    }
    EXPECT_EQ(database.toXml(), before);
    // A refused merge is no change, so anything computed for this revision stays valid.
    EXPECT_EQ(database.profileRevision(0), revision);
}

INSTANTIATE_TEST_SUITE_P(LanguageDatabase, RefusedTraining, testing::ValuesIn(RefusedTrainingCases), CaseName());

// A byte-order mark is a letter inside a document: no reader drops it.
TEST(LanguageDatabase, LeadingByteOrderMarksReadBack)
{
    // U+FEFF, which a decoder may swallow at the start of a text. Here it begins a code, names and
    // sequences.
    const QString mark(QChar(0xFEFF));
    LanguageDatabase database;
    database.appendLanguage({mark + "c", mark + "n", {mark + "x", "", ""}});
    // If the mark were dropped, the second sequence would become a duplicate of "h" and the third
    // would be empty, and the stored profile would then be refused.
    database.mergeIntoStoredProfile(0, ProfileOf(3, {{"h", 1}, {mark + "h", 1}, {mark, 1}}));
    LanguageDatabase reloaded;
    ASSERT_EQ(reloaded.loadXml(database.toXml()).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(reloaded.storedProfile(0), ProfileOf(3, {{"h", 1}, {mark + "h", 1}, {mark, 1}}));
    EXPECT_EQ(reloaded.code(0), mark + "c");
    EXPECT_EQ(reloaded.nativeName(0), mark + "n");
    EXPECT_EQ(reloaded.foreignName(0, "czc"), mark + "x");
}

TEST(LanguageDatabase, TrainingUpToTheLimitIsAccepted)
{
    LanguageDatabase database;
    Load(database, "<Languages>" + LanguageXml("a", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"b\" Value=\"1\"/></Frequencies>") + "</Languages>");
    // 1 + 2147483646 = 2147483647 for both "b" and the CorpusSize: the highest sum that passes,
    // one below those in the refused cases.
    database.mergeIntoStoredProfile(0, ProfileOf(2147483646, {{"b", 2147483646}}));
    EXPECT_EQ(database.storedProfile(0), ProfileOf(2147483647, {{"b", 2147483647}}));
}

TEST(LanguageDatabase, RevisionsFollowChangesOfEachProfile)
{
    LanguageDatabase database;
    database.appendLanguage({"a", "", "", "", ""});
    database.appendLanguage({"b", "", "", "", ""});
    const quint64 a = database.profileRevision(0);
    const quint64 b = database.profileRevision(1);
    // Revisions differ between languages too, so one number is enough to tell which profile it
    // belongs to.
    EXPECT_NE(a, b);

    database.mergeIntoStoredProfile(1, ProfileOf(1, {{"x", 1}}));
    // A merge into one language must not make the profile of another look changed.
    EXPECT_EQ(database.profileRevision(0), a);
    EXPECT_GT(database.profileRevision(1), b);

    const quint64 afterMerge = database.profileRevision(1);
    // Loads the same content again. The revisions still have to move on, as a load replaces every
    // profile, whatever it holds.
    Load(database, database.toXml());
    // Even the first language, whose revision was the lower one, must pass the highest seen so
    // far. A number from before the load thus never matches a profile after it.
    EXPECT_GT(database.profileRevision(0), afterMerge);
    EXPECT_GT(database.profileRevision(1), afterMerge);
    EXPECT_NE(database.profileRevision(0), database.profileRevision(1));
}

TEST(LanguageDatabase, RemovingALanguageMovesTheLaterOnesUpWithTheirProfiles)
{
    LanguageDatabase database;
    Load(database, "<Languages>" + LanguageXml("aaa", "") + LanguageXml("bbb", "")
                       + LanguageXml("ccc", "<Frequencies CorpusSize=\"2\"><Frequency Sequence=\"x\" Value=\"2\"/></Frequencies>")
                       + "</Languages>");
    // Taken at position 2 and looked for at position 1 after the removal.
    const quint64 ccc = database.profileRevision(2);

    database.removeLanguage(1);
    database.removeLanguage(5);   // no language there: nothing happens
    database.removeLanguage(-1);
    ASSERT_EQ(database.languageCount(), 2);
    EXPECT_EQ(database.code(1), "ccc");
    EXPECT_EQ(database.findLanguage("bbb"), -1);
    // The revision travels with the language. "ccc" has moved but its profile has not changed, so
    // what was computed for it still holds.
    EXPECT_EQ(database.profileRevision(1), ccc);
    ASSERT_TRUE(database.storedProfile(1).has_value());
    EXPECT_EQ(database.storedProfile(1)->corpusSize, 2);
    EXPECT_FALSE(database.toXml().contains("bbb"));
}

TEST(LanguageDatabase, MergeAtAPositionWithoutALanguageThrows)
{
    LanguageDatabase database;
    // Throws std::out_of_range and not a ProfileError, as no profile is involved. removeLanguage,
    // in contrast, ignores such a position.
    EXPECT_THROW(database.mergeIntoStoredProfile(-1, {}), std::out_of_range);
    // In an empty database even position 0 is out of range; the merge does not create a language.
    EXPECT_THROW(database.mergeIntoStoredProfile(0, {}), std::out_of_range);
}

}  // namespace
}  // namespace quendra
