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
#include <QTemporaryDir>

namespace quendra {
namespace {

QString WordOf(const Scorer &scorer)
{
    return QString::fromLatin1(scorer.settingWord.data(), qsizetype(scorer.settingWord.size()));
}

// Every row is what the program reads it as: its word names its method in
// any case, and it gives confidences exactly where the row says so.
TEST(ScorerTable, EveryRowIsReadAsItSays)
{
    LanguageDatabase database;
    AddLanguage(database, "eng", BuildFrequencyProfile(SplitIntoWords("the house on the hill")));
    AddLanguage(database, "dut", BuildFrequencyProfile(SplitIntoWords("het huis op de heuvel")));
    ASSERT_FALSE(Scorers().empty());
    for (const Scorer &scorer : Scorers()) {
        const QString word = WordOf(scorer);
        SCOPED_TRACE(word.toStdString());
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
    EXPECT_EQ(MethodNames(), QStringLiteral("distance or likelihood"));
    EXPECT_EQ(MethodFromName(u"distances"), std::nullopt);
    EXPECT_EQ(MethodFromName(u""), std::nullopt);
}

struct SettingCase : NamedCase {
    const char *ini;  // nullptr: no quendra.ini
    RankingMethod method;
};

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
        QFile file(QDir(folder.path()).filePath(QString::fromLatin1(SettingsFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().ini);
    }
    EXPECT_EQ(ReadIdentificationMethod(folder.path()), GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(Identification, MethodSetting, testing::ValuesIn(SettingCases), CaseName());

}  // namespace
}  // namespace quendra
