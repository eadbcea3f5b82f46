#include "core/translation/codepage.h"
#include "core/translation/request.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

TEST(TranslationRequest, IsThePostOfTheEnginesForm)
{
    struct Case {
        const char *engine;
        QString text;
        QString pairCode;
        QString path;
        QByteArray body;
    };
    const Case cases[] = {
        {"Google Translate", "Good morning", "en|de", "/translate_t",
         "text=Good%20morning&langpair=en|de&hl=en&ie=Unknown&oe=ASCII"},
        {"SysTran", "Hi", "en_nl", "/systran/box",
         "systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=Hi&systran_lp=en_nl"},
        {"Google Translate", "", "fr|en", "/translate_t", "text=&langpair=fr|en&hl=en&ie=Unknown&oe=ASCII"},
        {"SysTran", "a&b=c", "fr_it", "/systran/box",
         "systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=a%26b%3Dc&systran_lp=fr_it"},
    };
    const CodePage page = *CodePage::byNumber(1250);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.constData());
        const std::optional<TranslationRequest> request =
            BuildTranslationRequest(QString::fromLatin1(c.engine), c.text, c.pairCode, page);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->path, c.path);
        EXPECT_EQ(request->body, c.body);
    }
    EXPECT_FALSE(BuildTranslationRequest(u"Google translate", u"Hi", u"en|de", page));
    EXPECT_FALSE(BuildTranslationRequest(u"", u"Hi", u"en|de", page));
}

TEST(TranslationRequest, NamesTheMarkerOfEachEngine)
{
    EXPECT_EQ(OpeningMarker(u"Google Translate"), u"<textarea name=q ");
    EXPECT_EQ(OpeningMarker(u"SysTran"), u"<textarea name=\"translation\" ");
    EXPECT_TRUE(OpeningMarker(u"sysTran").isEmpty());
    EXPECT_EQ(QByteArray(UserAgent), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461)");
}

}  // namespace
}  // namespace quendra
