#include "core/translation/translationpairs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace quendra {
namespace {

TEST(TranslationPairs, HoldsTwelveGoogleRecordsThenTwentyFourSysTran)
{
    ASSERT_EQ(EngineList.size(), 2u);
    EXPECT_EQ(EngineList[0], "Google Translate");
    EXPECT_EQ(EngineList[1], "SysTran");

    ASSERT_EQ(TranslationPairs.size(), 36u);
    for (std::size_t i = 0; i < TranslationPairs.size(); ++i)
        EXPECT_EQ(TranslationPairs[i].engineName, i < 12 ? "Google Translate" : "SysTran") << "record " << i + 1;

    const TranslationPair &first = TranslationPairs.front();
    EXPECT_EQ(std::tie(first.sourceCode, first.targetCode, first.pairCode, first.engineName),
              std::make_tuple("eng", "ger", "en|de", "Google Translate"));
    const TranslationPair &last = TranslationPairs.back();
    EXPECT_EQ(std::tie(last.sourceCode, last.targetCode, last.pairCode, last.engineName),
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
    for (const TranslationPair &pair : TranslationPairs) {
        ASSERT_TRUE(isoCode.count(pair.sourceCode)) << pair.sourceCode;
        ASSERT_TRUE(isoCode.count(pair.targetCode)) << pair.targetCode;
        const std::string joint = pair.engineName == GoogleTranslate ? "|" : "_";
        EXPECT_EQ(pair.pairCode, std::string(isoCode.at(pair.sourceCode)) + joint + std::string(isoCode.at(pair.targetCode)));
        EXPECT_TRUE(seen.emplace(pair.sourceCode, pair.targetCode, pair.engineName).second)
            << pair.sourceCode << " " << pair.targetCode << " " << pair.engineName << " twice";
    }
    for (const TranslationPair &pair : TranslationPairs) {
        if (pair.engineName == GoogleTranslate) {
            EXPECT_TRUE(seen.count({pair.sourceCode, pair.targetCode, SysTran})) << pair.pairCode;
        }
    }
}

TEST(TranslationPairs, AnswersTheThreeQuestions)
{
    struct Case {
        const char *name;
        QString source;
        QString target;
        bool translatable;
        std::optional<QString> google;
        std::optional<QString> sysTran;
    };
    const Case cases[] = {
        {"English to German: both engines", "eng", "ger", true, "en|de", "en_de"},
        {"English to Dutch: SysTran alone", "eng", "dut", true, std::nullopt, "en_nl"},
        {"English to Russian: SysTran alone", "eng", "rus", true, std::nullopt, "en_ru"},
        {"French to Spanish: SysTran alone", "frn", "spn", true, std::nullopt, "fr_es"},
        {"French to German: both engines", "frn", "ger", true, "fr|de", "fr_de"},
        {"German to Spanish: nobody", "ger", "spn", false, std::nullopt, std::nullopt},
        {"Czech as source", "czc", "eng", false, std::nullopt, std::nullopt},
        {"Esperanto as target", "eng", "esp", false, std::nullopt, std::nullopt},
        {"upper-case code matches nothing", "ENG", "ger", false, std::nullopt, std::nullopt},
        {"upper-case target matches nothing", "eng", "GER", false, std::nullopt, std::nullopt},
        {"a language into itself", "eng", "eng", false, std::nullopt, std::nullopt},
        {"empty codes", "", "", false, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsTranslatable(c.source, c.target), c.translatable);
        EXPECT_EQ(EngineTranslates(u"Google Translate", c.source, c.target), c.google.has_value());
        EXPECT_EQ(EngineTranslates(u"SysTran", c.source, c.target), c.sysTran.has_value());
        EXPECT_EQ(PairCode(c.source, c.target, u"Google Translate"), c.google);
        EXPECT_EQ(PairCode(c.source, c.target, u"SysTran"), c.sysTran);
    }
    EXPECT_FALSE(EngineTranslates(u"systran", u"eng", u"ger"));
    EXPECT_EQ(PairCode(u"eng", u"ger", u"Babel Fish"), std::nullopt);
}

}  // namespace
}  // namespace quendra
