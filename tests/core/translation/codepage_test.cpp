#include "core/translation/codepage.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace quendra {
namespace {

TEST(CodePage, FollowsTheLocaleAsWindowsDoes)
{
    const std::pair<const char *, int> cases[] = {
        {"cs_CZ", 1250}, {"sk_SK", 1250}, {"pl_PL", 1250}, {"hu_HU", 1250}, {"hr_HR", 1250}, {"sr_Latn_RS", 1250},
        {"ru_RU", 1251}, {"uk_UA", 1251}, {"bg_BG", 1251}, {"sr_Cyrl_RS", 1251}, {"en_US", 1252}, {"de_DE", 1252},
        {"fr_FR", 1252}, {"pt_BR", 1252}, {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255}, {"ar_EG", 1256},
        {"fa_IR", 1256}, {"et_EE", 1257}, {"lt_LT", 1257}, {"vi_VN", 1258}, {"ja_JP", 1252}, {"C", 1252},
    };
    for (const auto &[name, number] : cases)
        EXPECT_EQ(CodePage::forLocale(QLocale(QString::fromLatin1(name))).number(), number) << name;
}

TEST(CodePage, IsNamedByItsNumber)
{
    const std::pair<const char *, int> cases[] = {
        {"1250", 1250}, {"windows-1251", 1251}, {"Windows-1252", 1252}, {"cp1257", 1257}, {" 1258 ", 1258},
        {"1249", 0}, {"1259", 0}, {"437", 0}, {"utf-8", 0}, {"", 0}, {"windows-", 0}, {"12500", 0},
    };
    for (const auto &[name, number] : cases) {
        const std::optional<CodePage> page = CodePage::fromName(QString::fromLatin1(name));
        EXPECT_EQ(page ? page->number() : 0, number) << '"' << name << '"';
    }
    EXPECT_FALSE(CodePage::byNumber(1252 + 100));
}

// Every byte a page defines decodes to a character that encodes back to it;
// the rest decode to the replacement character.
TEST(CodePage, DecodesAndEncodesEveryByteAlike)
{
    for (int number = 1250; number <= 1258; ++number) {
        SCOPED_TRACE(number);
        const CodePage page = *CodePage::byNumber(number);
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
    const CodePage page1250 = *CodePage::byNumber(1250);
    EXPECT_EQ(page1250.decode("\xF8\xE9\x8A"), QStringLiteral("řéŠ"));
    EXPECT_EQ(page1250.encode(U'ж'), std::nullopt);
    EXPECT_EQ(CodePage::byNumber(1251)->encode(U'ж'), std::optional<unsigned char>(0xE6));
}

}  // namespace
}  // namespace quendra
