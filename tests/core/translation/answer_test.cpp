#include "core/translation/answer.h"
#include "core/translation/codepage.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

constexpr QStringView GoogleMarker = u"<textarea name=q ";
constexpr QStringView SysTranMarker = u"<textarea name=\"translation\" ";

struct CutOutCase : NamedCase {
    QStringView marker;
    QString answer;
    std::optional<QString> translation;
};

const CutOutCase CutOutCases[] = {
    {"runs of spaces collapse", GoogleMarker, "<p><textarea name=q rows=5 wrap=soft>Guten  Morgen</textarea>",
     "Guten Morgen"},
    {"four spaces become one, ends keep one", GoogleMarker, "<textarea name=q >    a    b </textarea>", " a b "},
    {"line breaks, references and case stay", GoogleMarker,
     "<textarea name=q x>Line &amp; one\r\n  Two</textarea>", "Line &amp; one\r\n Two"},
    {"SysTran marker with quotes", SysTranMarker,
     "<textarea name=\"translation\" cols=40>Hallo</textarea>", "Hallo"},
    {"SysTran marker without quotes is not recognised", SysTranMarker,
     "<textarea name=translation cols=40>Hallo</textarea>", std::nullopt},
    {"marker in capitals is not recognised", SysTranMarker,
     "<TEXTAREA NAME=\"translation\" cols=40>Hallo</TEXTAREA>", std::nullopt},
    {"marker needs its trailing space", GoogleMarker, "<textarea name=q>Hallo</textarea>", std::nullopt},
    {"other textareas before are skipped", GoogleMarker,
     "<textarea name=text >source</textarea><textarea name=q a>one</textarea><textarea name=q b>two</textarea>",
     "one"},
    {"only the first end tag counts", GoogleMarker, "<textarea name=q >one</textarea>two</textarea>", "one"},
    {"end tag in capitals does not end it", GoogleMarker,
     "<textarea name=q >one</TEXTAREA>two</textarea>", "one</TEXTAREA>two"},
    {"empty translation", GoogleMarker, "<textarea name=q rows=5></textarea>", QString()},
    {"no end tag", GoogleMarker, "<textarea name=q rows=5>Guten Morgen", std::nullopt},
    {"no closing angle bracket", GoogleMarker, "<textarea name=q rows=5", std::nullopt},
    {"no marker", GoogleMarker, "<html><body>Error 500</body></html>", std::nullopt},
    {"empty answer", GoogleMarker, "", std::nullopt},
    {"tags inside stay text", GoogleMarker, "<textarea name=q ><script>x()</script><b>b</b></textarea>",
     "<script>x()</script><b>b</b>"},
};

class CutOut : public testing::TestWithParam<CutOutCase> {};

TEST_P(CutOut, TakesTheFirstTextareaThatOpensWithTheMarker)
{
    const CutOutCase &c = GetParam();
    EXPECT_EQ(CutOutTranslation(c.answer, c.marker), c.translation);
}

INSTANTIATE_TEST_SUITE_P(CutOutTranslation, CutOut, testing::ValuesIn(CutOutCases), CaseName());

TEST(CutOutTranslation, FindsNothingWithoutAMarker)
{
    EXPECT_EQ(CutOutTranslation(u"<textarea name=q >a</textarea>", QStringView()), std::nullopt);
}

struct DecodeCase : NamedCase {
    QByteArray contentType;
    QByteArray page;
    int requestPage;
    QString text;
};

const DecodeCase DecodeCases[] = {
    {"header names windows-1250", "text/html; charset=windows-1250", "\xF8", 1252, QStringLiteral("ř")},
    {"quoted header charset, any case", "text/html; Charset=\"UTF-8\"", "\xC5\x99", 1250, QStringLiteral("ř")},
    {"header wins over meta", "text/html; charset=windows-1252",
     "<meta charset=\"windows-1250\">\xF8", 1250, QStringLiteral("<meta charset=\"windows-1250\">ø")},
    {"meta charset", "text/html", "<head><META charset=windows-1250>\xF8", 1252,
     QStringLiteral("<head><META charset=windows-1250>ř")},
    {"meta http-equiv", "",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-2\">\xB1", 1252,
     QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-2\">ą")},
    {"latin-1 read as windows-1252", "text/html; charset=iso-8859-1", "\x80", 1250, QStringLiteral("€")},
    {"unknown charset falls back to UTF-8", "text/html; charset=no-such-thing", "\xC3\xA9", 1250,
     QStringLiteral("é")},
    {"valid UTF-8 without a charset", "text/html", "Gr\xC3\xBC\xC3\x9F" "e", 1250, QStringLiteral("Grüße")},
    {"invalid UTF-8 goes by the request page", "", "\xE8" "au", 1250, QStringLiteral("čau")},
    {"same bytes under 1252", "", "\xE8" "au", 1252, QStringLiteral("èau")},
    {"empty page", "text/html", "", 1250, QString()},
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, UsesTheNamedCharsetElseUtf8ElseTheRequestPage)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(DecodeAnswer(c.page, c.contentType, *CodePage::byNumber(c.requestPage)), c.text);
}

INSTANTIATE_TEST_SUITE_P(DecodeAnswer, Decode, testing::ValuesIn(DecodeCases), CaseName());

}  // namespace
}  // namespace quendra
