#include "core/translation/codepage.h"
#include "core/translation/engines.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

struct RequestCase : NamedCase {
    const char *engine;
    QString text;
    QString pairCode;
    QString path;
    QByteArray body;
};

const RequestCase RequestCases[] = {
    {"Google Translate", "Google Translate", "Good morning", "en|de", "/translate_t",
     "text=Good%20morning&langpair=en|de&hl=en&ie=Unknown&oe=ASCII"},
    {"SysTran", "SysTran", "Hi", "en_nl", "/systran/box",
     "systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=Hi&systran_lp=en_nl"},
    {"Google Translate, empty text", "Google Translate", "", "fr|en", "/translate_t",
     "text=&langpair=fr|en&hl=en&ie=Unknown&oe=ASCII"},
    {"SysTran, form marks in the text", "SysTran", "a&b=c", "fr_it", "/systran/box",
     "systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=a%26b%3Dc&systran_lp=fr_it"},
};

class EnginesForm : public testing::TestWithParam<RequestCase> {};

TEST_P(EnginesForm, IsThePostOfTheEnginesForm)
{
    const RequestCase &c = GetParam();
    const Engine *engine = FindEngine(QString::fromLatin1(c.engine));
    ASSERT_TRUE(engine);
    const TranslationRequest request = engine->buildRequest(c.text, c.pairCode, *CodePage::byNumber(1250));
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.body, c.body);
}

INSTANTIATE_TEST_SUITE_P(TranslationRequest, EnginesForm, testing::ValuesIn(RequestCases), CaseName());

TEST(TranslationRequest, NamesTheMarkerOfEachEngine)
{
    EXPECT_EQ(EngineNamed("Google Translate").form.openingMarker, u"<textarea name=q ");
    EXPECT_EQ(EngineNamed("SysTran").form.openingMarker, u"<textarea name=\"translation\" ");
    EXPECT_TRUE(EngineNamed("Apertium").form.openingMarker.isEmpty());
    EXPECT_EQ(QByteArray(UserAgent), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461)");
}

}  // namespace
}  // namespace quendra
