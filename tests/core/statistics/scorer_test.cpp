/*
 * Tests the table of ranking methods and the ini setting that chooses one of them. A walk over the
 * table checks each row's word in both directions, then ranks a text with the row's method against
 * two small trained languages. The parameterized suites put an ini file into a temporary folder of
 * their own, so cases share no state. One suite only reads the method from it; the other has the
 * method written, compares the whole file byte for byte, and then switches it back.
 */
#include "core/database/filenames.h"
#include "core/database/languagedatabase.h"
#include "core/statistics/identificationsettings.h"
#include "core/statistics/identifier.h"
#include "core/statistics/profile.h"
#include "core/statistics/scorer.h"
#include "core/statistics/words.h"

#include "addlanguage.h"
#include "casename.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quendra {
namespace {

QString WordOf(const Scorer &scorer)
{
    // The size goes along with the pointer, so the conversion does not depend on a terminating
    // zero.
    return QString::fromLatin1(scorer.settingWord.data(), qsizetype(scorer.settingWord.size()));
}

// Every row is what the program reads it as: its word names its method in
// any case, and it gives confidences exactly where the row says so.
TEST(ScorerTable, EveryRowIsReadAsItSays)
{
    LanguageDatabase database;
    // Both languages are in Latin letters, like the text ranked below, so both stay in the ranking
    // and two codes are expected.
    AddLanguage(database, "eng", BuildFrequencyProfile(SplitIntoWords("the house on the hill")));
    AddLanguage(database, "dut", BuildFrequencyProfile(SplitIntoWords("het huis op de heuvel")));
    // With an empty table the loop below would pass without having checked anything.
    ASSERT_FALSE(Scorers().empty());
    for (const Scorer &scorer : Scorers()) {
        const QString word = WordOf(scorer);
        SCOPED_TRACE(word.toStdString());
        // Addresses are compared: ScorerOf() has to return the table's own row, and two rows with
        // the same method would fail here.
        EXPECT_EQ(&ScorerOf(scorer.method), &scorer);
        EXPECT_EQ(MethodFromName(word), scorer.method);
        EXPECT_EQ(MethodFromName(word.toUpper()), scorer.method);
        EXPECT_TRUE(MethodNames().contains(word));
        Identifier identifier;
        identifier.refresh(database, QLocale::c(), scorer.method);
        const Identification identification = identifier.rank(u"the hill");
        EXPECT_EQ(identification.codes.size(), 2u);
        EXPECT_EQ(identification.confidences.size(), scorer.givesConfidences ? 2u : 0u);
    }
    // The exact wording, so a method that is added or renamed has to be changed here too.
    EXPECT_EQ(MethodNames(), QStringLiteral("distance or likelihood"));
    // The whole word has to match; a known name with a letter more is no method.
    EXPECT_EQ(MethodFromName(u"distances"), std::nullopt);
    EXPECT_EQ(MethodFromName(u""), std::nullopt);
}

struct SettingCase : NamedCase {
    const char *ini;  // nullptr: no quendra.ini
    RankingMethod method;
};

// Distance is the fallback for a missing file, a missing key, an unknown word and a key in another
// group. Only the two likelihood rows therefore prove that the value is really read.
const SettingCase SettingCases[] = {
    {"no file", nullptr, RankingMethod::Distance},
    {"no method", "[Identification]\n", RankingMethod::Distance},
    {"likelihood", "[Identification]\nMethod=likelihood\n", RankingMethod::Likelihood},
    {"in capitals", "[Identification]\nMethod=LIKELIHOOD\n", RankingMethod::Likelihood},
    {"distance", "[Identification]\nMethod=distance\n", RankingMethod::Distance},
    {"an unknown method", "[Identification]\nMethod=cosine\n", RankingMethod::Distance},
    {"in another group", "[Translation]\nMethod=likelihood\n", RankingMethod::Distance},
};

class MethodSetting : public testing::TestWithParam<SettingCase> {};

TEST_P(MethodSetting, ChoosesTheMethod)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (GetParam().ini) {
        // The file is closed when this block ends, so its bytes are on disk before the setting is
        // read.
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(SettingsFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().ini);
    }
    EXPECT_EQ(ReadIdentificationMethod(folder.path()), GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(Identification, MethodSetting, testing::ValuesIn(SettingCases), CaseName());

struct WriteCase : NamedCase {
    const char *before;  // nullptr: no quendra.ini
    const char *after;   // with the likelihood method written
};

// What the user wrote around the setting stays as it was.
const WriteCase WriteCases[] = {
    {"no file", nullptr, "[Identification]\nMethod=likelihood\n"},
    {"an empty file", "", "[Identification]\nMethod=likelihood\n"},
    {"another group", "; engines\n[Translation]\nTimeoutSeconds=5", "; engines\n[Translation]\nTimeoutSeconds=5\n\n"
                                                                  "[Identification]\nMethod=likelihood\n"},
    {"the method replaced", "[Identification]\n; for short texts\n Method = distance\n[Translation]\nMethod=x\n",
     "[Identification]\n; for short texts\nMethod=likelihood\n[Translation]\nMethod=x\n"},
    {"the group without the method", "[Translation]\nA=1\n[Identification]\nOther=2\n",
     "[Translation]\nA=1\n[Identification]\nMethod=likelihood\nOther=2\n"},
    {"a key that only starts alike", "[Identification]\nMethods=3\n",
     "[Identification]\nMethod=likelihood\nMethods=3\n"},
    {"windows line ends", "[Identification]\r\nMethod=distance\r\n[Translation]\r\n",
     "[Identification]\r\nMethod=likelihood\r\n[Translation]\r\n"},
    {"windows line ends, a new group", "[Translation]\r\nA=1\r\n",
     "[Translation]\r\nA=1\r\n\r\n[Identification]\r\nMethod=likelihood\r\n"},
};

// The rows fix where the line goes. An existing method line is replaced in place, its spaces
// dropped: " Method = distance" becomes "Method=likelihood", while the Method=x of [Translation]
// stays. A group without the key gets the line directly under its header, before Other=2. A
// missing group is added at the end after an empty line, and a last line without a line end gets
// one first. New lines take the file's own line ends.
class MethodWriting : public testing::TestWithParam<WriteCase> {};

TEST_P(MethodWriting, KeepsTheRestAndIsReadBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = QDir(folder.path()).filePath(QString::fromLatin1(SettingsFileName));
    if (GetParam().before) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().before);
    }
    // An empty result means success; on failure it is the reason, as the last test of the file
    // checks.
    EXPECT_EQ(WriteIdentificationMethod(folder.path(), RankingMethod::Likelihood), QString());
    QFile file(path);
    // Opened without QIODevice::Text, so "\r\n" is compared as it stands on every platform.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(GetParam().after));
    EXPECT_EQ(ReadIdentificationMethod(folder.path()), RankingMethod::Likelihood);

    // And back: the file holds one method line, the distance's.
    EXPECT_EQ(WriteIdentificationMethod(folder.path(), RankingMethod::Distance), QString());
    EXPECT_EQ(ReadIdentificationMethod(folder.path()), RankingMethod::Distance);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Each expected text holds "Method=likelihood" once, so replacing it changes just that line.
    EXPECT_EQ(again.readAll(), QByteArray(GetParam().after).replace("Method=likelihood", "Method=distance"));
}

INSTANTIATE_TEST_SUITE_P(Identification, MethodWriting, testing::ValuesIn(WriteCases), CaseName());

TEST(MethodWritingFailure, AFolderThatCannotTakeTheFileGivesTheReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A file where the folder should be: no user's rights make it writable.
    const QString notAFolder = QDir(folder.path()).filePath(QStringLiteral("plain"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(WriteIdentificationMethod(notAFolder, RankingMethod::Likelihood).isEmpty());
    // The failed write must also have left the plain file as it was, empty.
    EXPECT_EQ(QFileInfo(notAFolder).size(), 0);
}

}  // namespace
}  // namespace quendra
