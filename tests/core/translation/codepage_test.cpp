#include "core/translation/codepage.h"

#include "casename.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <string>

namespace quendra {
namespace {

struct LocaleCase : NamedCase {
    int number;
};

// The row's name is the locale's.
const LocaleCase LocaleCases[] = {
    {"cs_CZ", 1250}, {"sk_SK", 1250}, {"pl_PL", 1250}, {"hu_HU", 1250}, {"hr_HR", 1250}, {"sr_Latn_RS", 1250},
    {"ru_RU", 1251}, {"uk_UA", 1251}, {"bg_BG", 1251}, {"sr_Cyrl_RS", 1251}, {"en_US", 1252}, {"de_DE", 1252},
    {"fr_FR", 1252}, {"pt_BR", 1252}, {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255}, {"ar_EG", 1256},
    {"fa_IR", 1256}, {"et_EE", 1257}, {"lt_LT", 1257}, {"vi_VN", 1258}, {"ja_JP", 1252}, {"C", 1252},
};

class ForLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(ForLocale, FollowsTheLocaleAsWindowsDoes)
{
    const LocaleCase &c = GetParam();
    EXPECT_EQ(CodePage::forLocale(QLocale(QString::fromLatin1(c.name))).number(), c.number);
}

INSTANTIATE_TEST_SUITE_P(CodePage, ForLocale, testing::ValuesIn(LocaleCases), CaseName());

struct PageNameCase : NamedCase {
    const char *text;
    int number;  // 0: no page
};

const PageNameCase PageNameCases[] = {
    {"number alone", "1250", 1250},
    {"windows and the number", "windows-1251", 1251},
    {"Windows in capitals", "Windows-1252", 1252},
    {"cp and the number", "cp1257", 1257},
    {"spaces around", " 1258 ", 1258},
    {"below the first page", "1249", 0},
    {"above the last page", "1259", 0},
    {"a DOS page", "437", 0},
    {"utf-8", "utf-8", 0},
    {"empty", "", 0},
    {"windows without a number", "windows-", 0},
    {"a digit too many", "12500", 0},
};

class FromName : public testing::TestWithParam<PageNameCase> {};

TEST_P(FromName, IsNamedByItsNumber)
{
    const PageNameCase &c = GetParam();
    const std::optional<CodePage> page = CodePage::fromName(QString::fromLatin1(c.text));
    EXPECT_EQ(page ? page->number() : 0, c.number);
}

INSTANTIATE_TEST_SUITE_P(CodePage, FromName, testing::ValuesIn(PageNameCases), CaseName());

TEST(CodePage, IsNotKnownByAnotherNumber)
{
    EXPECT_FALSE(CodePage::byNumber(1252 + 100));
}

class EveryByte : public testing::TestWithParam<int> {};

// Every byte a page defines decodes to a character that encodes back to it;
// the rest decode to the replacement character.
TEST_P(EveryByte, DecodesAndEncodesEveryByteAlike)
{
    const CodePage page = *CodePage::byNumber(GetParam());
    for (int value = 0; value < 256; ++value) {
        const char byte = char(value);
        const QString text = page.decode(QByteArrayView(&byte, 1));
        ASSERT_EQ(text.size(), 1);
        if (text[0] == QChar::ReplacementCharacter) {
            EXPECT_GE(value, 0xA0) << "byte " << value;
            continue;
        }
        EXPECT_EQ(page.encode(text[0].unicode()), std::optional<unsigned char>(value)) << "byte " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(CodePage, EveryByte, testing::Range(1250, 1259),
                         [](const testing::TestParamInfo<int> &info) { return "Windows" + std::to_string(info.param); });

TEST(CodePage, DecodesAndEncodesKnownLetters)
{
    const CodePage page1250 = *CodePage::byNumber(1250);
    EXPECT_EQ(page1250.decode("\xF8\xE9\x8A"), QStringLiteral("řéŠ"));
    EXPECT_EQ(page1250.encode(U'ж'), std::nullopt);
    EXPECT_EQ(CodePage::byNumber(1251)->encode(U'ж'), std::optional<unsigned char>(0xE6));
}

}  // namespace
}  // namespace quendra
