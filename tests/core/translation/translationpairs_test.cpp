#include "core/database/languagecodes.h"
#include "core/translation/translationpairs.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace quendra {
namespace {

TEST(TranslationPairs, HoldsTwelveGoogleRecordsThenTwentyFourSysTranThenApertium)
{
    ASSERT_EQ(EngineList.size(), 3u);
    EXPECT_EQ(EngineList[0], "Google Translate");
    EXPECT_EQ(EngineList[1], "SysTran");
    EXPECT_EQ(EngineList[2], "Apertium");

    ASSERT_EQ(WebPairs.size(), 36u);
    ASSERT_EQ(TranslationPairs.size(), WebPairs.size() + ApertiumPairs.size());
    for (std::size_t i = 0; i < TranslationPairs.size(); ++i) {
        const std::string_view engine = i < 12 ? GoogleTranslate : i < 36 ? SysTran : Apertium;
        EXPECT_EQ(TranslationPairs[i].engineName, engine) << "record " << i + 1;
    }

    const TranslationPair &first = TranslationPairs.front();
    EXPECT_EQ(std::tie(first.sourceCode, first.targetCode, first.pairCode, first.engineName),
              std::make_tuple("eng", "ger", "en|de", "Google Translate"));
    const TranslationPair &lastWeb = TranslationPairs[35];
    EXPECT_EQ(std::tie(lastWeb.sourceCode, lastWeb.targetCode, lastWeb.pairCode, lastWeb.engineName),
              std::make_tuple("itn", "frn", "it_fr", "SysTran"));
}

// Every pair code is the two ISO 639-1 codes of its languages, joined the engine's way;
// no record repeats; every Google pair is also a SysTran pair.
TEST(TranslationPairs, PairCodesFollowTheLanguagesAndEngines)
{
    const std::map<std::string_view, std::string_view> isoCode{
        {"eng", "en"}, {"ger", "de"}, {"spn", "es"}, {"frn", "fr"},
        {"itn", "it"}, {"por", "pt"}, {"dut", "nl"}, {"rus", "ru"},
    };
    std::set<std::tuple<std::string_view, std::string_view, std::string_view>> seen;
    for (const TranslationPair &pair : WebPairs) {
        ASSERT_TRUE(isoCode.count(pair.sourceCode)) << pair.sourceCode;
        ASSERT_TRUE(isoCode.count(pair.targetCode)) << pair.targetCode;
        const std::string joint = pair.engineName == GoogleTranslate ? "|" : "_";
        EXPECT_EQ(pair.pairCode, std::string(isoCode.at(pair.sourceCode)) + joint + std::string(isoCode.at(pair.targetCode)));
        EXPECT_TRUE(seen.emplace(pair.sourceCode, pair.targetCode, pair.engineName).second)
            << pair.sourceCode << " " << pair.targetCode << " " << pair.engineName << " twice";
    }
    for (const TranslationPair &pair : WebPairs) {
        if (pair.engineName == GoogleTranslate) {
            EXPECT_TRUE(seen.count({pair.sourceCode, pair.targetCode, SysTran})) << pair.pairCode;
        }
    }
}

// The local engine's pair code is what apertium-apy takes: the ISO 639-3 codes
// of both languages of the database, joined by a bar; no direction twice.
TEST(TranslationPairs, ApertiumPairCodesAreIsoCodesOfDatabaseLanguages)
{
    std::map<std::string_view, std::string_view> isoCode;
    for (const LanguageCodes &language : KnownLanguageCodes())
        isoCode.emplace(language.native, language.iso639_3);
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const TranslationPair &pair : ApertiumPairs) {
        ASSERT_TRUE(isoCode.count(pair.sourceCode)) << pair.sourceCode;
        ASSERT_TRUE(isoCode.count(pair.targetCode)) << pair.targetCode;
        EXPECT_EQ(pair.engineName, Apertium);
        EXPECT_EQ(pair.pairCode, std::string(isoCode.at(pair.sourceCode)) + "|" + std::string(isoCode.at(pair.targetCode)));
        EXPECT_NE(pair.sourceCode, pair.targetCode);
        EXPECT_TRUE(seen.emplace(pair.sourceCode, pair.targetCode).second) << pair.pairCode << " twice";
    }
    // The two pairs that the setup script installs for the tests.
    for (const auto &[source, target] : {std::pair{"eng", "spn"}, {"spn", "eng"}, {"eng", "esp"}, {"esp", "eng"}})
        EXPECT_TRUE(seen.count({source, target})) << source << " " << target;
}

struct QuestionsCase : NamedCase {
    QString source;
    QString target;
    bool translatable;
    std::optional<QString> google;
    std::optional<QString> sysTran;
    std::optional<QString> apertium;
};

const QuestionsCase QuestionsCases[] = {
    {"English to German: both web engines", "eng", "ger", true, "en|de", "en_de", std::nullopt},
    {"English to Dutch: SysTran alone", "eng", "dut", true, std::nullopt, "en_nl", std::nullopt},
    {"English to Russian: SysTran alone", "eng", "rus", true, std::nullopt, "en_ru", std::nullopt},
    {"French to Spanish: SysTran and Apertium", "frn", "spn", true, std::nullopt, "fr_es", "fra|spa"},
    {"French to German: both web engines", "frn", "ger", true, "fr|de", "fr_de", std::nullopt},
    {"English to Spanish: all three", "eng", "spn", true, "en|es", "en_es", "eng|spa"},
    {"Esperanto to English: Apertium alone", "esp", "eng", true, std::nullopt, std::nullopt, "epo|eng"},
    {"English to Esperanto: Apertium alone", "eng", "esp", true, std::nullopt, std::nullopt, "eng|epo"},
    {"Russian to Ukrainian: Apertium alone", "rus", "ukr", true, std::nullopt, std::nullopt, "rus|ukr"},
    {"German to Spanish: nobody", "ger", "spn", false, std::nullopt, std::nullopt, std::nullopt},
    {"Czech as source", "czc", "eng", false, std::nullopt, std::nullopt, std::nullopt},
    {"upper-case code matches nothing", "ENG", "ger", false, std::nullopt, std::nullopt, std::nullopt},
    {"upper-case target matches nothing", "eng", "GER", false, std::nullopt, std::nullopt, std::nullopt},
    {"a language into itself", "eng", "eng", false, std::nullopt, std::nullopt, std::nullopt},
    {"empty codes", "", "", false, std::nullopt, std::nullopt, std::nullopt},
};

class ThreeQuestions : public testing::TestWithParam<QuestionsCase> {};

TEST_P(ThreeQuestions, AnswersTheThreeQuestions)
{
    const QuestionsCase &c = GetParam();
    EXPECT_EQ(IsTranslatable(c.source, c.target), c.translatable);
    EXPECT_EQ(EngineTranslates(u"Google Translate", c.source, c.target), c.google.has_value());
    EXPECT_EQ(EngineTranslates(u"SysTran", c.source, c.target), c.sysTran.has_value());
    EXPECT_EQ(PairCode(c.source, c.target, u"Google Translate"), c.google);
    EXPECT_EQ(PairCode(c.source, c.target, u"SysTran"), c.sysTran);
    EXPECT_EQ(EngineTranslates(u"Apertium", c.source, c.target), c.apertium.has_value());
    EXPECT_EQ(PairCode(c.source, c.target, u"Apertium"), c.apertium);
}

INSTANTIATE_TEST_SUITE_P(TranslationPairs, ThreeQuestions, testing::ValuesIn(QuestionsCases), CaseName());

TEST(TranslationPairs, KnowsEnginesOnlyByTheirExactNames)
{
    EXPECT_FALSE(EngineTranslates(u"systran", u"eng", u"ger"));
    EXPECT_EQ(PairCode(u"eng", u"ger", u"Babel Fish"), std::nullopt);
}

}  // namespace
}  // namespace quendra
