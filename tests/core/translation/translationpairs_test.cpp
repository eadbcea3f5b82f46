#include "core/database/languagecodes.h"
#include "core/translation/engines.h"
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
    ASSERT_EQ(Engines.size(), 3u);
    EXPECT_EQ(Engines[0].name, "Google Translate");
    EXPECT_EQ(Engines[1].name, "SysTran");
    EXPECT_EQ(Engines[2].name, "Apertium");

    ASSERT_EQ(Engines[0].pairs.size(), 12u);
    ASSERT_EQ(Engines[1].pairs.size(), 24u);
    EXPECT_EQ(Engines[2].pairs.data(), ApertiumPairs.data());
    EXPECT_EQ(Engines[2].pairs.size(), ApertiumPairs.size());

    const TranslationPair &first = Engines[0].pairs.front();
    EXPECT_EQ(std::tie(first.sourceCode, first.targetCode, first.pairCode), std::make_tuple("eng", "ger", "en|de"));
    const TranslationPair &lastWeb = Engines[1].pairs.back();
    EXPECT_EQ(std::tie(lastWeb.sourceCode, lastWeb.targetCode, lastWeb.pairCode),
              std::make_tuple("itn", "frn", "it_fr"));
}

// Every pair code is the two languages' codes in the engine's system, joined
// the engine's way; both languages are of the starter database and differ; no
// engine has a direction twice; every Google pair is also a SysTran pair.
TEST(TranslationPairs, PairCodesFollowTheLanguagesAndEngines)
{
    std::set<std::tuple<std::string_view, std::string_view, std::string_view>> seen;
    for (const Engine &engine : Engines) {
        std::map<std::string_view, std::string_view> isoCode;
        for (const LanguageCodes &language : KnownLanguageCodes()) {
            const std::string_view code =
                engine.pairCodeSystem == CodeSystem::Iso639_1 ? language.iso639_1 : language.iso639_3;
            if (!code.empty())
                isoCode.emplace(language.native, code);
        }
        for (const TranslationPair &pair : engine.pairs) {
            ASSERT_TRUE(isoCode.count(pair.sourceCode)) << engine.name << " " << pair.sourceCode;
            ASSERT_TRUE(isoCode.count(pair.targetCode)) << engine.name << " " << pair.targetCode;
            EXPECT_EQ(pair.pairCode, std::string(isoCode.at(pair.sourceCode)) + engine.pairJoint
                                         + std::string(isoCode.at(pair.targetCode)));
            EXPECT_NE(pair.sourceCode, pair.targetCode);
            EXPECT_TRUE(seen.emplace(pair.sourceCode, pair.targetCode, engine.name).second)
                << pair.sourceCode << " " << pair.targetCode << " " << engine.name << " twice";
        }
    }
    for (const TranslationPair &pair : EngineNamed("Google Translate").pairs)
        EXPECT_TRUE(seen.count({pair.sourceCode, pair.targetCode, "SysTran"})) << pair.pairCode;
    // The two pairs that the setup script installs for the tests.
    for (const auto &[source, target] : {std::pair{"eng", "spn"}, {"spn", "eng"}, {"eng", "esp"}, {"esp", "eng"}})
        EXPECT_TRUE(seen.count({source, target, "Apertium"})) << source << " " << target;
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
    constexpr const Engine &Google = EngineNamed("Google Translate");
    constexpr const Engine &SysTran = EngineNamed("SysTran");
    constexpr const Engine &Apertium = EngineNamed("Apertium");
    EXPECT_EQ(EngineTranslates(Google, c.source, c.target), c.google.has_value());
    EXPECT_EQ(EngineTranslates(SysTran, c.source, c.target), c.sysTran.has_value());
    EXPECT_EQ(PairCode(c.source, c.target, Google), c.google);
    EXPECT_EQ(PairCode(c.source, c.target, SysTran), c.sysTran);
    EXPECT_EQ(EngineTranslates(Apertium, c.source, c.target), c.apertium.has_value());
    EXPECT_EQ(PairCode(c.source, c.target, Apertium), c.apertium);
}

INSTANTIATE_TEST_SUITE_P(TranslationPairs, ThreeQuestions, testing::ValuesIn(QuestionsCases), CaseName());

TEST(Engines, AreKnownOnlyByTheirExactNames)
{
    for (const Engine &engine : Engines)
        EXPECT_EQ(FindEngine(EngineName(engine)), &engine) << engine.name;
    for (const char16_t *name : {u"systran", u"Google translate", u"Apertium ", u"Babel Fish", u""})
        EXPECT_EQ(FindEngine(name), nullptr) << QStringView(name).toString().toStdString();
}

}  // namespace
}  // namespace quendra
