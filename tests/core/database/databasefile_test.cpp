/*
 * Exercises LanguageDatabase against real files in temporary folders: loading, the reports of
 * damage, backups, and saving over what the disk holds. Most tests start from Folder, which can
 * seed the database path with a copy of a fixture, and then compare the returned report, the bytes
 * in the file and the names left in the folder. The order of calls carries the rules under test. A
 * load settles what a later save to the same path may replace: after a damaged load the save is
 * refused until keepDamagedFile has made or found a copy, and after an outside change it is
 * refused as ChangedOnDisk. Tests that depend on permissions skip for root, and those that mount a
 * small disk skip for other users.
 */
#include "core/database/languagedatabase.h"

#include "core/database/languageentry.h"
#include "core/database/programfiles.h"

#include "casename.h"
#include "shared/filebytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace quendra {
namespace {

// QUENDRA_TEST_DATA has to expand to a string literal, because it is joined with "/database/" at
// compile time. "indented.xml" then becomes <test data>/database/indented.xml.
QString FixturePath(const char *name)
{
    return QStringLiteral(QUENDRA_TEST_DATA "/database/") + QString::fromUtf8(name);
}

// Every file these tests read back must be there to read.
QByteArray ReadAll(const QString &path)
{
    // An EXPECT and not an ASSERT, since ASSERT macros return without a value and this function
    // returns bytes. After a failure the read still runs, and the caller goes on with whatever it
    // gives.
    EXPECT_TRUE(QFileInfo(path).isReadable()) << path.toStdString();
    return ReadFile(path);
}

// The database file in a fresh folder, holding a copy of a fixture.
struct Folder {
    // Must be declared before path: members are initialised in order of declaration, and path is
    // built from this folder. Its destructor deletes the folder with everything in it.
    QTemporaryDir dir;
    QString path = FileInFolder(dir.path(), DatabaseFileName);

    // Without a name the folder stays empty, so a load finds no file. A constructor cannot use
    // ASSERT, so a failed copy is recorded as a failure and the test runs on.
    explicit Folder(const char *fixtureName = nullptr)
    {
        if (fixtureName)
            EXPECT_TRUE(WriteFile(path, ReadAll(FixturePath(fixtureName))));
    }
    // Hidden entries are listed too, so a temporary file with a leading dot that a save left
    // behind would show up in the comparisons.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
};

// A file that is not there is a starting point and not damage, so the save that follows needs no
// backup first.
TEST(DatabaseFile, MissingFileGivesAnEmptyDatabaseThatSaves)
{
    Folder folder;
    LanguageDatabase database;
    const LoadReport report = database.LoadDatabase(folder.path);
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Missing);
    EXPECT_EQ(database.languageCount(), 0);

    // The fields are the code, the native name and then the foreign names for czc, eng and esp, in
    // that order.
    database.appendLanguage({"eng", "English", "angličtina", "English", "angla"});
    const SaveReport saved = database.SaveDatabase(folder.path);
    ASSERT_TRUE(saved.saved) << saved.reason.toStdString();
    EXPECT_EQ(folder.entries(), QStringList{"quendra.xml"});
    EXPECT_TRUE(ReadAll(folder.path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    LanguageDatabase reloaded;
    EXPECT_EQ(reloaded.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    // Comparing the written XML covers codes, names and statistics at once, where single getters
    // would miss a lost part.
    EXPECT_EQ(reloaded.toXml(), database.toXml());
}

// Each fixture holds the same database as unindented.xml in another form.
class EveryFormOfTheFormat : public testing::TestWithParam<const char *> {};

TEST_P(EveryFormOfTheFormat, LoadsToTheSameTree)
{
    LanguageDatabase reference;
    ASSERT_EQ(reference.LoadDatabase(FixturePath("unindented.xml")).outcome, LoadReport::Outcome::Loaded);
    // The reference is pinned by a few known values first. Two trees that had lost the same data
    // would otherwise compare as equal.
    ASSERT_EQ(reference.languageCount(), 2);
    EXPECT_EQ(reference.foreignName(0, "esp"), "ĉeĥa");
    // The corpus size of 9 is the sum of the three counts, 4 + 3 + 2, and the entries come in the
    // order of the file.
    EXPECT_EQ(reference.storedProfile(0), (FrequencyProfile{9, {{"ř", 4}, {"_ř", 3}, {"ře_", 2}}}));

    LanguageDatabase database;
    const LoadReport report = database.LoadDatabase(FixturePath(GetParam()));
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Loaded) << report.reason.toStdString();
    // The output has to be the same bytes even for a UTF-16 file, so neither the encoding nor the
    // indentation of the file read carries over into toXml.
    EXPECT_EQ(database.toXml(), reference.toXml());
}

INSTANTIATE_TEST_SUITE_P(DatabaseFile, EveryFormOfTheFormat,
                         testing::Values("indented.xml", "utf8bom.xml", "utf16le.xml", "utf16be.xml"), CaseName());

TEST(DatabaseFile, RootOnlyFileLoadsWithoutLanguagesAndKeepsItsRoot)
{
    LanguageDatabase database;
    EXPECT_EQ(database.LoadDatabase(FixturePath("root-only.xml")).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(database.languageCount(), 0);

    // A root of another name is kept, once it holds a language.
    ASSERT_EQ(database.loadXml("<Sprachen><Language Code=\"deu\"/></Sprachen>").outcome, LoadReport::Outcome::Loaded);
    // A language with every name empty is enough here: it shows that appending works below the
    // loaded root and does not start a new Languages element.
    database.appendLanguage({});
    EXPECT_TRUE(database.toXml().contains("<Sprachen>"));
}

// One row: the bytes put in the file, then the damage and the reason that loading them must
// report.
struct NoDatabaseCase : NamedCase {
    QByteArray xml;
    LoadReport::Damage damage;
    // Matched as a beginning only, so a row can stop before the rest of a long message.
    const char *reason;
};

// One byte more than a name, a value or a text of a database may hold (1 MiB).
const QByteArray TooLong(1024 * 1024 + 1, 'x');
// A language whose native name is text, within what the quick look passes.
QByteArray LanguageNamed(const QByteArray &text)
{
    // The text goes in unescaped, so a caller passes markup as it should stand in the file, such
    // as "a &amp; b".
    return "<Languages><Language Code=\"eng\"><Description><NativeName>" + text
           + "</NativeName></Description><Statistics/></Language></Languages>";
}

// The sizes in the reasons are exact. TooLong holds 1048576 + 1 = 1048577 bytes. The row with "a
// &amp; b" expects 1048582, which is 1048577 + 5, so the text is measured after the entity has
// become a single "&" and not as the 9 bytes in the file. The doubled code has another language
// between its two holders, so comparing neighbours would not find it. TooLong and LanguageNamed
// must stay above this table: constants of one file are initialised from top to bottom, and the
// rows use them.
const NoDatabaseCase NoDatabaseCases[] = {
    {"another program's file", "<project><target name=\"build\"/></project>", LoadReport::Damage::NotADatabase,
     "The root element <project> holds no Language"},
    {"a code twice", "<Languages><Language Code=\"eng\"/><Language Code=\"ces\"/><Language Code=\"eng\"/></Languages>",
     LoadReport::Damage::CodeTwice, "The code \"eng\" is held by two languages"},
    {"an unknown attribute of more than 1 MiB", "<Languages><Language Code=\"eng\" Note=\"" + TooLong + "\"/></Languages>",
     LoadReport::Damage::TooLarge, "An attribute value of <Language> holds 1048577 bytes, more than the 1048576"},
    {"a text of more than 1 MiB", LanguageNamed(TooLong), LoadReport::Damage::TooLarge,
     "A text in <NativeName> holds 1048577 bytes"},
    {"a text of more than 1 MiB after what needs a closer look", LanguageNamed("a &amp; b" + TooLong),
     LoadReport::Damage::TooLarge, "A text in <NativeName> holds 1048582 bytes"},
    {"an entry of more than 1 MiB",
     "<Languages><Language Code=\"eng\"><Statistics><Frequencies CorpusSize=\"1\">\n"
     "<Frequency Sequence=\"" + TooLong + "\" Value=\"1\" />\n</Frequencies></Statistics></Language></Languages>",
     LoadReport::Damage::TooLarge, "An attribute value of <Frequency> holds 1048577 bytes"},
    {"an element name of more than 1 MiB", "<Languages><" + TooLong + "/></Languages>", LoadReport::Damage::TooLarge,
     "The name of an element in <Languages> holds 1048577 bytes"},
    {"an attribute name of more than 1 MiB", "<Languages " + TooLong + "=\"1\"/>", LoadReport::Damage::TooLarge,
     "An attribute name of <Languages> holds 1048577 bytes"},
};

class NoDatabase : public testing::TestWithParam<NoDatabaseCase> {};

// Well-formed XML that is no database is damaged: never used, never written over.
TEST_P(NoDatabase, IsDamaged)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("quendra.xml");
    ASSERT_TRUE(WriteFile(path, GetParam().xml));
    LanguageDatabase database;
    const LoadReport report = database.LoadDatabase(path);
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Damaged);
    EXPECT_EQ(report.damage, GetParam().damage);
    // The reason is cut to 200 characters in the failure message, so that one quoting a name of 1
    // MiB could not flood the log.
    EXPECT_TRUE(report.reason.startsWith(GetParam().reason)) << report.reason.left(200).toStdString();
    EXPECT_EQ(database.languageCount(), 0);
    // Gives the save something to write, so the refusal below is about the damaged file and not
    // about an unchanged database.
    database.appendLanguage({"new", "", "", "", ""});
    EXPECT_EQ(database.SaveDatabase(path).problem, SaveReport::Problem::DamagedFile);
    EXPECT_EQ(ReadAll(path), GetParam().xml);
    // Comes last on purpose: once a copy is kept, the refusal checked above no longer holds.
    EXPECT_TRUE(database.keepDamagedFile().path.contains(".damaged-"));
}

INSTANTIATE_TEST_SUITE_P(DatabaseFile, NoDatabase, testing::ValuesIn(NoDatabaseCases), CaseName());

// What other versions of the program may write is kept as it was, up to the largest size.
TEST(DatabaseFile, UnknownAttributesAndTextsUpToTheLargestSizeAreKept)
{
    // Exactly 1048576 bytes, the largest size that passes. One byte more is the size refused in
    // the NoDatabase cases.
    const QByteArray largest(1024 * 1024, 'y');
    LanguageDatabase database;
    const LoadReport report = database.loadXml("<Languages><Language Code=\"eng\" Note=\"" + largest
                                               + "\"><Description><NativeName>" + largest
                                               + "</NativeName></Description><Statistics/></Language></Languages>");
    ASSERT_EQ(report.outcome, LoadReport::Outcome::Loaded) << report.reason.left(200).toStdString();
    EXPECT_EQ(report.damage, LoadReport::Damage::None);
    // A QString counts UTF-16 units and a QByteArray counts bytes. The two sizes agree because 'y'
    // takes one of each.
    EXPECT_EQ(database.nativeName(0).size(), largest.size());
    EXPECT_TRUE(database.toXml().contains("Note=\"" + largest + "\""));
}

// Each fixture is a damaged database file.
class DamagedFile : public testing::TestWithParam<const char *> {};

// Follows one damaged file through its whole life: the load reports it, a save is refused, a copy
// is made, a second database finds that copy, and only then does a save succeed.
TEST_P(DamagedFile, IsCopiedOnceAndOnlyBeforeItIsWrittenOver)
{
    // The name ends after eight digits, a dash and six digits. A numbered name such as one ending
    // in "-2" does not match, so the first free name must have been used.
    const QRegularExpression backupName(QStringLiteral("^quendra\\.xml\\.damaged-\\d{8}-\\d{6}$"));
    Folder folder(GetParam());
    const QByteArray original = ReadAll(folder.path);
    LanguageDatabase database;
    // Put in before the load to show that a failed load also drops what was in memory; the count
    // below must be 0.
    database.appendLanguage({"old", "", "", "", ""});

    const LoadReport report = database.LoadDatabase(folder.path);
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Damaged);
    EXPECT_EQ(report.damage, LoadReport::Damage::Malformed);
    EXPECT_EQ(report.path, folder.path);
    EXPECT_FALSE(report.reason.isEmpty());
    // Offset 0 is allowed, as an empty file gives the parser nothing to move past.
    EXPECT_GE(report.offset, 0);
    EXPECT_EQ(database.languageCount(), 0);
    EXPECT_EQ(folder.entries(), QStringList{"quendra.xml"});  // reading copies nothing

    // Not written over before a copy is kept.
    EXPECT_EQ(database.SaveDatabase(folder.path).problem, SaveReport::Problem::DamagedFile);
    EXPECT_EQ(ReadAll(folder.path), original);

    const BackupReport backup = database.keepDamagedFile();
    EXPECT_TRUE(backup.error.isEmpty()) << backup.error.toStdString();
    EXPECT_FALSE(backup.reused);
    // The copy belongs beside the original, not in a general temporary folder.
    EXPECT_EQ(QFileInfo(backup.path).dir(), QFileInfo(folder.path).dir());
    EXPECT_TRUE(backupName.match(QFileInfo(backup.path).fileName()).hasMatch()) << backup.path.toStdString();
    EXPECT_EQ(ReadAll(backup.path), original);

    // Another run over the same damaged bytes finds the copy instead of making one.
    LanguageDatabase again;
    // A separate object has no memory of the first copy, so finding it has to rest on what lies in
    // the folder.
    again.LoadDatabase(folder.path);
    const BackupReport second = again.keepDamagedFile();
    EXPECT_TRUE(second.reused);
    EXPECT_EQ(second.path, backup.path);
    // The database file and one copy; a second copy would make three.
    EXPECT_EQ(folder.entries().size(), 2);

    // With the damaged file kept, the new database may replace it.
    EXPECT_TRUE(database.SaveDatabase(folder.path).saved);
    // The save replaces the database file alone, and the copy still holds the damaged bytes.
    EXPECT_EQ(ReadAll(backup.path), original);
}

INSTANTIATE_TEST_SUITE_P(DatabaseFile, DamagedFile, testing::Values("empty.xml", "truncated.xml", "garbage.bin"),
                         CaseName());

TEST(DatabaseFile, MalformedFileReportsWhereTheParserStopped)
{
    const QByteArray xml = "<Languages><Language Code=\"eng\"></Wrong></Languages>";
    // The bad tag starts at byte 32: 11 bytes of <Languages> and 21 of the Language tag come
    // before it.
    const qsizetype wrong = xml.indexOf("</Wrong>");
    LanguageDatabase database;
    const LoadReport report = database.loadXml(xml);
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Damaged);
    EXPECT_EQ(report.damage, LoadReport::Damage::Malformed);
    EXPECT_EQ(report.reason, "Start-end tags mismatch");
    EXPECT_GE(report.offset, wrong);
    // "</Wrong>" is 8 bytes long, so offsets 32 to 39 pass. The parser may stop anywhere inside
    // the tag, but not before or after it.
    EXPECT_LT(report.offset, wrong + 8);
}

TEST(DatabaseFile, ABackupNeverReplacesAnEarlierOne)
{
    Folder folder("truncated.xml");
    // Whatever second the load falls in, its first backup name is taken.
    const QDateTime now = QDateTime::currentDateTime();
    // Keeps the three names taken in advance, to check afterwards which one the new backup was
    // numbered from.
    QStringList taken;
    // Takes the names for the current second and the two after it, so the test still meets a taken
    // name if the clock ticks on before the backup is made.
    for (int second = 0; second < 3; ++second) {
        const QString name = folder.path + ".damaged-" + now.addSecs(second).toString("yyyyMMdd-HHmmss");
        ASSERT_TRUE(WriteFile(name, "earlier backup"));
        taken << name;
    }

    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Damaged);
    const BackupReport backup = database.keepDamagedFile();
    // A file with a fitting name is no reason to reuse it: its bytes, "earlier backup", differ
    // from those of the damaged file.
    EXPECT_FALSE(backup.reused);
    // Cutting off the two characters "-2" must leave one of the names that were already taken.
    EXPECT_TRUE(taken.contains(backup.path.chopped(2))) << backup.path.toStdString();
    EXPECT_TRUE(backup.path.endsWith("-2"));
    EXPECT_EQ(ReadAll(backup.path), ReadAll(folder.path));
    for (const QString &name : taken)
        EXPECT_EQ(ReadAll(name), "earlier backup");
}

TEST(DatabaseFile, UnreadableFileThatCannotBeKeptIsNeverWrittenOver)
{
    // A folder in place of the file cannot be read, even by root.
    Folder folder;
    ASSERT_TRUE(QDir().mkdir(folder.path));
    // Something inside the folder shows later that the refused save neither removed nor emptied
    // it.
    ASSERT_TRUE(WriteFile(folder.path + "/inside", "kept"));

    LanguageDatabase database;
    const LoadReport report = database.LoadDatabase(folder.path);
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Damaged);
    EXPECT_EQ(report.damage, LoadReport::Damage::Unreadable);
    EXPECT_FALSE(report.reason.isEmpty());
    const BackupReport backup = database.keepDamagedFile();
    // A failed backup gives an empty path together with an error, so a caller can tell it from a
    // copy that was kept.
    EXPECT_TRUE(backup.path.isEmpty());
    EXPECT_FALSE(backup.error.isEmpty());

    // Asking for a backup is not enough. As no copy was made, the file stays protected.
    const SaveReport saved = database.SaveDatabase(folder.path);
    EXPECT_FALSE(saved.saved);
    EXPECT_EQ(saved.problem, SaveReport::Problem::DamagedFile);
    EXPECT_TRUE(saved.reason.contains("not written over")) << saved.reason.toStdString();
    EXPECT_EQ(ReadAll(folder.path + "/inside"), "kept");
}

TEST(DatabaseFile, FileWithoutReadPermissionIsNeverWrittenOver)
{
    // Permission bits do not stop root from reading, so the load would succeed and the test would
    // fail for no fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its permissions";
    Folder folder("unindented.xml");
    // Read before the permissions are taken away, because ReadAll expects a readable file.
    const QByteArray original = ReadAll(folder.path);
    // An empty set of flags clears read, write and execute for everyone.
    ASSERT_TRUE(QFile::setPermissions(folder.path, QFileDevice::Permissions()));

    LanguageDatabase database;
    const LoadReport report = database.LoadDatabase(folder.path);
    // The content is intact here. A file that cannot be read counts as damaged all the same, since
    // nothing could be kept of it.
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Damaged);
    EXPECT_FALSE(database.keepDamagedFile().error.isEmpty());
    EXPECT_FALSE(database.SaveDatabase(folder.path).saved);

    // Reading has to be allowed again before the bytes can be compared.
    ASSERT_TRUE(QFile::setPermissions(folder.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ReadAll(folder.path), original);
}

// Loading does not check the statistics. A language with an unusable profile still shows its
// names, and the error comes when storedProfile is called.
TEST(DatabaseFile, ProfileWithoutCorpusSizeLoadsAndFailsWhenUsed)
{
    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(FixturePath("no-corpus-size.xml")).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(LanguageEntry(database, 0, "czc"), "ENG angličtina");
    try {
        (void)database.storedProfile(0);
        // Reached only when storedProfile does not throw; without it the test would pass silently
        // in that case.
        ADD_FAILURE() << "the profile was accepted";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), ProfileProblem::MissingCorpusSize);
        EXPECT_EQ(error.languagePosition(), 0);
    }
}

TEST(DatabaseFile, MarkupInNamesIsText)
{
    Folder folder("markup-names.xml");
    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    // The same checks run on the first load and on the reload, so they cover both the reading of
    // escaped text and its writing.
    auto check = [](const LanguageDatabase &db) {
        EXPECT_EQ(db.code(0), "a<b&c\"d'e");
        EXPECT_EQ(db.nativeName(0), "<tag> & \"quoted\" 'single'");
        EXPECT_EQ(db.foreignName(0, "czc"), "R&D <");
        // The name itself contains the five characters "&amp;". If the save left that ampersand
        // unescaped, the reload would turn it into a plain "&".
        EXPECT_EQ(db.foreignName(0, "eng"), "\"x\" &amp; y");
        EXPECT_EQ(db.foreignName(0, "esp"), "<i>&</i>");
        // The lookup works with the decoded code, not with the form that stands in the file.
        EXPECT_EQ(db.findLanguage("a<b&c\"d'e"), 0);
    };
    check(database);
    ASSERT_TRUE(database.SaveDatabase(folder.path).saved);
    LanguageDatabase reloaded;
    ASSERT_EQ(reloaded.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    check(reloaded);
}

TEST(DatabaseFile, EveryCharacterSurvivesASaveAndAReload)
{
    // The code is stored as an attribute and the names as element text. An XML reader turns a
    // plain tab or line end in an attribute into a space, and "\r\n" or "\r" in text into "\n".
    // These characters therefore come back only if the save writes them in a form that the reader
    // leaves alone.
    const NewLanguage language{
        QString::fromUtf8("řĉ\tŭ\r\n\x7F \xC2\x85\xF0\x9F\x98\x80"),  // tab, line ends, DEL and NEL, outside the BMP
        QStringLiteral("  "),                                  // white space alone is a name too
        QString::fromUtf8(" Čeština\r\n "),
        QString::fromUtf8("\xF0\x90\x8C\xB0\r"),
        QString::fromUtf8("Ĉ Ĝ Ĥ Ĵ Ŝ Ŭ ĉ ĝ ĥ ĵ ŝ ŭ ě š č ř ž ý á í é ú ů ď ť ň"),
    };
    // The sequences are stored in attributes as well. The first one is a single character but two
    // UTF-16 units, and the second one ends in a tab.
    const FrequencyProfile profile{3, {{QString::fromUtf8("\xF0\x9F\x98\x80"), 1}, {"_\t", 1}, {QString::fromUtf8("ů_"), 1}}};

    Folder folder;
    LanguageDatabase database;
    database.appendLanguage(language);
    // The language has no statistics yet, so this merge creates them with exactly these entries.
    database.mergeIntoStoredProfile(0, profile);
    ASSERT_TRUE(database.SaveDatabase(folder.path).saved);

    LanguageDatabase reloaded;
    ASSERT_EQ(reloaded.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(reloaded.code(0), language.code);
    EXPECT_EQ(reloaded.nativeName(0), language.nativeName);
    // foreignNames is indexed in the order czc, eng, esp.
    EXPECT_EQ(reloaded.foreignName(0, "czc"), language.foreignNames[0]);
    EXPECT_EQ(reloaded.foreignName(0, "eng"), language.foreignNames[1]);
    EXPECT_EQ(reloaded.foreignName(0, "esp"), language.foreignNames[2]);
    EXPECT_EQ(reloaded.findLanguage(language.code), 0);
    EXPECT_EQ(reloaded.storedProfile(0), profile);
    EXPECT_EQ(reloaded.toXml(), database.toXml());
}

TEST(DatabaseFile, NullCharactersAreLeftOut)
{
    // XML has no way to hold U+0000; the rest of the text is kept.
    const QString withNull = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
    LanguageDatabase database;
    // The character is dropped from every field when the language is added, before any XML is
    // written.
    database.appendLanguage({withNull, withNull, withNull, withNull, withNull});
    EXPECT_EQ(database.code(0), "abcd");
    EXPECT_EQ(database.nativeName(0), "abcd");
    EXPECT_EQ(database.foreignName(0, "eng"), "abcd");
    // What is searched for is not stripped, so the uncleaned code matches nothing. A caller has to
    // look for the code as it was stored.
    EXPECT_EQ(database.findLanguage(withNull), -1);
    EXPECT_EQ(database.findLanguage("abcd"), 0);
}

TEST(DatabaseFile, IndentationOfEmptyElementsIsNotContent)
{
    LanguageDatabase indented;
    // White space stands inside NativeName, Frequencies and Statistics here, with "\r\n\t" in the
    // last. Treated as content, it would give language "a" a name made of a line break and spaces,
    // and the output would differ from the compact form.
    indented.loadXml("<Languages>\n  <Language Code=\"a\">\n    <Description>\n      <NativeName>\n      </NativeName>\n"
                     "    </Description>\n    <Statistics>\n      <Frequencies CorpusSize=\"0\">\n      </Frequencies>\n"
                     "    </Statistics>\n  </Language>\n  <Language Code=\"b\"><Statistics>\r\n\t</Statistics></Language>\n"
                     "</Languages>\n");
    LanguageDatabase compact;
    compact.loadXml("<Languages><Language Code=\"a\"><Description><NativeName/></Description>"
                    "<Statistics><Frequencies CorpusSize=\"0\"/></Statistics></Language>"
                    "<Language Code=\"b\"><Statistics/></Language></Languages>");
    EXPECT_EQ(indented.toXml(), compact.toXml());
    // A corpus size of 0 without entries equals a default profile.
    EXPECT_EQ(indented.storedProfile(0), FrequencyProfile{});
}

struct FailedSaveCase : NamedCase {
    // A plain function pointer is enough, because the lambdas in the table capture nothing. Each
    // builds its obstacle inside the folder it is given.
    QString (*prepare)(const QString &folder);  // returns the path to save to
};

// The three obstacles sit at different levels: the target itself, its parent being a file, and its
// parent being absent. The last must not be solved by creating the folder.
const FailedSaveCase FailedSaveCases[] = {
    {"the target is a folder",
     [](const QString &folder) {
         const QString path = FileInFolder(folder, DatabaseFileName);
         QDir().mkdir(path);
         return path;
     }},
    {"the folder is a file",
     [](const QString &folder) {
         EXPECT_TRUE(WriteFile(folder + "/plain", "old"));
         return FileInFolder(folder + "/plain", DatabaseFileName);
     }},
    {"the folder does not exist",
     [](const QString &folder) { return FileInFolder(folder + "/none", DatabaseFileName); }},
};

class FailedSave : public testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSave, ReportsWhyAndLeavesTheOldFile)
{
    const FailedSaveCase &c = GetParam();
    Folder folder;
    const QString path = c.prepare(folder.dir.path());
    // Taken after prepare has run, as prepare may add entries of its own.
    const QStringList before = folder.entries();
    LanguageDatabase database;
    database.appendLanguage({"eng", "", "", "", ""});
    const SaveReport report = database.SaveDatabase(path);
    EXPECT_FALSE(report.saved);
    EXPECT_FALSE(report.reason.isEmpty());
    // Nothing new may appear, neither a target nor a temporary file left from the attempt.
    EXPECT_EQ(folder.entries(), before);
}

INSTANTIATE_TEST_SUITE_P(DatabaseFile, FailedSave, testing::ValuesIn(FailedSaveCases), CaseName());

TEST(DatabaseFile, SaveIntoAFolderWithoutWritePermissionKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a folder whatever its permissions";
    Folder folder("unindented.xml");
    const QByteArray original = ReadAll(folder.path);
    // Kept so that the folder can be given back its own permissions after the save.
    const auto permissions = QFile::permissions(folder.dir.path());
    // The folder can still be listed and entered, but no file in it can be created, renamed or
    // removed. The file inside keeps its own permissions.
    ASSERT_TRUE(QFile::setPermissions(folder.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    LanguageDatabase database;
    database.appendLanguage({"eng", "", "", "", ""});
    const SaveReport report = database.SaveDatabase(folder.path);
    // Put back before the checks, so that QTemporaryDir can delete the content of the folder when
    // the test ends.
    QFile::setPermissions(folder.dir.path(), permissions);
    EXPECT_FALSE(report.saved);
    EXPECT_FALSE(report.reason.isEmpty());
    EXPECT_EQ(ReadAll(folder.path), original);
}

TEST(DatabaseFile, SaveReplacesTheFileWithoutLeavingATemporaryOne)
{
    Folder folder("indented.xml");
    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    // Changes the second language, so the new file differs from the fixture it replaces.
    database.mergeIntoStoredProfile(1, FrequencyProfile{1, {{"e", 1}}});
    ASSERT_TRUE(database.SaveDatabase(folder.path).saved);
    EXPECT_EQ(folder.entries(), QStringList{"quendra.xml"});
    EXPECT_EQ(ReadAll(folder.path), database.toXml());
}

}  // namespace
}  // namespace quendra

namespace quendra {
namespace {

// One row: whether a file is there when the database is loaded, and what happens to it between the
// load and the save.
struct FileChangedSinceItWasReadCase : NamedCase {
    bool existsAtLoad;
    // Returns nothing so that the lambdas can use ASSERT, which needs a void function. A failed
    // ASSERT leaves the lambda but not the test.
    void (*change)(const QString &path);
};

// The second row swaps "eng" for "ENG", which keeps the length, and then puts the old modification
// time back. A guard that compared size and time would miss it, so the bytes themselves have to
// count. The last row shows that having found no file is remembered as well.
const FileChangedSinceItWasReadCase FileChangedSinceItWasReadCases[] = {
    {"rewritten", true,
     [](const QString &path) { ASSERT_TRUE(WriteFile(path, "<Languages><Language Code=\"new\"/></Languages>")); }},
    {"same size and time, other bytes", true,
     [](const QString &path) {
         QFile file(path);
         const QDateTime modified = QFileInfo(path).lastModified();
         QByteArray bytes = ReadAll(path);
         bytes.replace("eng", "ENG");
         ASSERT_TRUE(WriteFile(path, bytes));
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
     }},
    {"removed", true, [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); }},
    {"created after it was missing", false, [](const QString &path) { ASSERT_TRUE(WriteFile(path, "<Languages/>")); }},
};

class FileChangedSinceItWasRead : public testing::TestWithParam<FileChangedSinceItWasReadCase> {};

TEST_P(FileChangedSinceItWasRead, IsNotWrittenOver)
{
    const FileChangedSinceItWasReadCase &c = GetParam();
    Folder folder;
    LanguageDatabase first;
    // A separate database writes the first file, so the one under test knows it only through its
    // own load.
    first.appendLanguage({"eng", "English", "", "", ""});
    if (c.existsAtLoad) {
        ASSERT_TRUE(first.SaveDatabase(folder.path).saved);
    }

    LanguageDatabase database;
    // The outcome is not checked, because it depends on the row: loaded when the file exists,
    // missing otherwise.
    database.LoadDatabase(folder.path);
    database.appendLanguage({"ger", "Deutsch", "", "", ""});
    // Has to stand between the load and the save; that gap is what the guard watches.
    c.change(folder.path);
    // A removed file counts as empty bytes, since ReadAll would report a failure for a path that
    // does not exist.
    auto contents = [&folder] { return QFileInfo::exists(folder.path) ? ReadAll(folder.path) : QByteArray(); };
    const QByteArray changed = contents();

    const SaveReport report = database.SaveDatabase(folder.path);
    EXPECT_FALSE(report.saved);
    EXPECT_EQ(report.problem, SaveReport::Problem::ChangedOnDisk);
    EXPECT_TRUE(report.reason.contains("changed")) << report.reason.toStdString();
    EXPECT_EQ(contents(), changed);
    EXPECT_EQ(database.findLanguage("ger"), database.languageCount() - 1);  // kept in memory

    // Elsewhere it may go.
    const QString elsewhere = folder.dir.filePath("elsewhere.xml");
    // The guard belongs to the path that was read, so the refusal does not lock the data in:
    // another path can still take it.
    EXPECT_TRUE(database.SaveDatabase(elsewhere).saved);
    EXPECT_EQ(ReadAll(elsewhere), database.toXml());
}

INSTANTIATE_TEST_SUITE_P(DatabaseFile, FileChangedSinceItWasRead, testing::ValuesIn(FileChangedSinceItWasReadCases), CaseName());

TEST(DatabaseFile, SavingTwiceInARunChecksAgainstItsOwnSave)
{
    Folder folder("indented.xml");
    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    EXPECT_FALSE(database.isModified());
    database.appendLanguage({"ger", "", "", "", ""});
    EXPECT_TRUE(database.isModified());
    ASSERT_TRUE(database.SaveDatabase(folder.path).saved);
    database.appendLanguage({"fra", "", "", "", ""});
    // The file now differs from what was loaded, but only through this database's own save. The
    // guard must compare with the bytes last written, or a second save would fail.
    EXPECT_TRUE(database.SaveDatabase(folder.path).saved);
    ASSERT_TRUE(WriteFile(folder.path, "<Languages/>"));
    // After an outside write the guard holds again, even though two saves went through before.
    EXPECT_EQ(database.SaveDatabase(folder.path).problem, SaveReport::Problem::ChangedOnDisk);
}

TEST(DatabaseFile, ACopyElsewhereKeepsTheGuardOverTheFileRead)
{
    Folder folder("indented.xml");
    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(folder.path).outcome, LoadReport::Outcome::Loaded);
    database.appendLanguage({"fra", "", "", "", ""});
    const QString elsewhere = folder.dir.filePath("elsewhere.xml");
    // Unlike SaveDatabase, this leaves the record of the file read as it was.
    ASSERT_TRUE(database.saveCopy(elsewhere).saved);
    EXPECT_EQ(ReadAll(elsewhere), database.toXml());

    // An outside change of the file read is still not written over, and the copy is no new target.
    ASSERT_TRUE(WriteFile(folder.path, "<Languages/>"));
    EXPECT_EQ(database.SaveDatabase(folder.path).problem, SaveReport::Problem::ChangedOnDisk);
    EXPECT_EQ(ReadAll(folder.path), "<Languages/>");
    ASSERT_TRUE(WriteFile(elsewhere, "<Languages/>"));
    // The copy was changed from outside and is replaced without a refusal, so saveCopy keeps no
    // watch over its target.
    EXPECT_TRUE(database.saveCopy(elsewhere).saved);
}

// A folder on a file system of 64 KiB that fills up: only root may mount one.
struct SmallDisk {
    QTemporaryDir mountPoint;
    // Stays false without root, without a usable folder or when mount fails; the tests then skip.
    bool mounted = false;

    SmallDisk()
    {
        if (geteuid() != 0 || !mountPoint.isValid())
            return;
        // QProcess::execute gives the exit code, and a negative value if the program could not be
        // started, so 0 alone means mounted.
        mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mountPoint.path()}) == 0;
    }
    // The body runs before the members are destroyed, so the disk is unmounted before
    // QTemporaryDir deletes its mount point.
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute("umount", {mountPoint.path()});
    }
    QString path(const char *name) const { return mountPoint.filePath(name); }
};

// A database whose written form is larger than the disk.
void FillLanguages(LanguageDatabase &database, int count)
{
    // With a count of 200, the names alone take 200 * 4 * 200 = 160000 bytes against the 65536 of
    // the disk. The codes "0" to "199" are all different, so no code is held twice.
    for (int i = 0; i < count; ++i)
        database.appendLanguage({QString::number(i), QString(200, 'n'), QString(200, 'c'), QString(200, 'e'),
                                 QString(200, 'o')});
}

TEST(DatabaseFile, FullDiskIsReportedInTheSystemsWords)
{
    SmallDisk disk;
    if (!disk.mounted)
        GTEST_SKIP() << "a small file system needs root and mount";
    const QString path = disk.path("quendra.xml");
    LanguageDatabase small;
    small.appendLanguage({"eng", "English", "", "", ""});
    // This small file fits, and gives the failing save something to preserve.
    ASSERT_TRUE(small.SaveDatabase(path).saved);
    const QByteArray before = ReadAll(path);

    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(path).outcome, LoadReport::Outcome::Loaded);
    FillLanguages(database, 200);
    const SaveReport report = database.SaveDatabase(path);
    EXPECT_FALSE(report.saved);
    EXPECT_EQ(report.problem, SaveReport::Problem::Failed);
    EXPECT_TRUE(report.reason.contains("No space left on device")) << report.reason.toStdString();
    // The old file survives in full, so the new content cannot have been written straight over it.
    EXPECT_EQ(ReadAll(path), before);
    // A partly written temporary file would show up here and go on filling the disk.
    EXPECT_EQ(QDir(disk.mountPoint.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quendra.xml"});
}

TEST(DatabaseFile, BackupOnAFullDiskSaysWhy)
{
    SmallDisk disk;
    if (!disk.mounted)
        GTEST_SKIP() << "a small file system needs root and mount";
    const QString path = disk.path("quendra.xml");
    // The file takes 11 + 40960 = 40971 bytes of the 65536, which leaves at most 24565 for a copy
    // of the same size. The root element is never closed, hence the damage.
    ASSERT_TRUE(WriteFile(path, "<Languages>" + QByteArray(40 * 1024, 'x')));  // damaged, and more than the room left

    LanguageDatabase database;
    ASSERT_EQ(database.LoadDatabase(path).outcome, LoadReport::Outcome::Damaged);
    const BackupReport backup = database.keepDamagedFile();
    EXPECT_TRUE(backup.path.isEmpty());
    EXPECT_TRUE(backup.error.contains("No space left on device")) << backup.error.toStdString();
    // The part of the copy that did fit has to be gone again. Otherwise a cut-off backup could
    // pass for a whole one.
    EXPECT_EQ(QDir(disk.mountPoint.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"quendra.xml"});
    // A backup that failed for lack of room does not lift the protection.
    EXPECT_EQ(database.SaveDatabase(path).problem, SaveReport::Problem::DamagedFile);
}

}  // namespace
}  // namespace quendra
