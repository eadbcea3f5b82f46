#include "core/translation/engines.h"
#include "core/translation/translationrun.h"
#include "core/translation/translationsettings.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

struct PageCase : NamedCase {
    QString text;
    int configured;
    const char *sourceCode;
    int chosen;
};

class RequestCodePageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(RequestCodePageTest, KeepsTheConfiguredPageWhileItHoldsTheText)
{
    const PageCase &c = GetParam();
    EXPECT_EQ(RequestCodePage(c.text, *CodePage::byNumber(c.configured), QString::fromLatin1(c.sourceCode)).number(),
              c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestCodePageTest,
    ::testing::Values(PageCase{"ascii_stays", "Good morning", 1250, "eng", 1250},
                      PageCase{"held_letters_stay_even_for_another_language", "Grüße", 1252, "rus", 1252},
                      PageCase{"russian_text_goes_in_1251", QStringLiteral("Привет"), 1252, "rus", 1251},
                      PageCase{"czech_letters_go_in_the_first_page_that_holds_them", QStringLiteral("Příliš"), 1252,
                               "eng", 1250},
                      PageCase{"cyrillic_under_an_english_source_goes_in_1251", QStringLiteral("Привет"), 1252, "eng",
                               1251},
                      PageCase{"greek_source_language", QStringLiteral("Καλημέρα"), 1252, "grk", 1253},
                      PageCase{"nothing_holds_both_scripts", QStringLiteral("ř Ж"), 1252, "rus", 1252},
                      PageCase{"unknown_source_code", QStringLiteral("Привет"), 1250, "xyz", 1251}),
    CaseName());

TEST(PrepareTranslation, PostsAFormInUtf8ToApertiumAndTheEnginesFormToTheWebEngines)
{
    constexpr const Engine &Apertium = EngineNamed("Apertium");
    constexpr const Engine &Google = EngineNamed("Google Translate");
    TranslationSettings settings{{}, *CodePage::byNumber(1252), std::chrono::seconds(1)};
    settings.setBaseAddress(Google, BaseAddressFrom(QStringLiteral("http://web.test")));
    settings.setBaseAddress(Apertium, BaseAddressFrom(QStringLiteral("http://127.0.0.1:2737")));
    const auto apertium = PrepareTranslation(settings, Apertium, u"eng|spa", u"eng", u"Año\nnuevo & más");
    ASSERT_TRUE(apertium);
    EXPECT_EQ(apertium->url, QUrl(QStringLiteral("http://127.0.0.1:2737/translate")));
    EXPECT_EQ(apertium->body, QByteArray("q=A%C3%B1o%0Anuevo%20%26%20m%C3%A1s&langpair=eng%7Cspa"));

    const auto google = PrepareTranslation(settings, Google, u"ru|en", u"rus", u"Да\nнет");
    ASSERT_TRUE(google);
    EXPECT_EQ(google->url, QUrl(QStringLiteral("http://web.test/translate_t")));
    EXPECT_EQ(google->body, QByteArray("text=%C4%E0%0D%0A%ED%E5%F2&langpair=ru|en&hl=en&ie=Unknown&oe=ASCII"));
    EXPECT_EQ(google->codePage.number(), 1251);

    settings.setBaseAddress(Apertium, QUrl());
    EXPECT_FALSE(PrepareTranslation(settings, Apertium, u"eng|spa", u"eng", u"x"));
    EXPECT_FALSE(PrepareTranslation(settings, EngineNamed("SysTran"), u"en_de", u"eng", u"x"));
}

struct AnswerCase : NamedCase {
    int status;
    QByteArray answer;
    std::optional<QString> translation;
    RunFailure failure;
};

class ApertiumAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ApertiumAnswerTest, IsTheTranslatedTextOfAnAnswerWithStatus200)
{
    const AnswerCase &c = GetParam();
    const TranslationOutcome outcome =
        EngineNamed("Apertium").readAnswer(c.status, c.answer, "application/json", *CodePage::byNumber(1252));
    EXPECT_EQ(outcome.translation, c.translation);
    if (!c.translation) {
        EXPECT_EQ(outcome.failure, c.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApertiumAnswerTest,
    ::testing::Values(
        AnswerCase{"translation", 200,
                   R"({"responseData": {"translatedText": "Buenos d\u00edas"}, "responseDetails": null, "responseStatus": 200})",
                   QStringLiteral("Buenos días"), RunFailure::NoTranslation},
        AnswerCase{"empty_translation", 200, R"({"responseData": {"translatedText": ""}, "responseStatus": 200})",
                   QString(), RunFailure::NoTranslation},
        AnswerCase{"pair_not_installed", 400,
                   R"({"status": "error", "code": 400, "message": "Bad Request", "explanation": "That pair is not installed"})",
                   std::nullopt, RunFailure::NoTranslation},
        AnswerCase{"no_response_status", 200, R"({"responseData": {"translatedText": "x"}})", std::nullopt,
                   RunFailure::NoTranslation},
        AnswerCase{"translation_not_text", 200, R"({"responseData": {"translatedText": 5}, "responseStatus": 200})",
                   std::nullopt, RunFailure::NoTranslation},
        AnswerCase{"array", 200, "[1, 2]", std::nullopt, RunFailure::Unreadable},
        AnswerCase{"html", 200, "<html></html>", std::nullopt, RunFailure::Unreadable},
        AnswerCase{"empty", 200, "", std::nullopt, RunFailure::Unreadable}),
    CaseName());

}  // namespace
}  // namespace quendra
