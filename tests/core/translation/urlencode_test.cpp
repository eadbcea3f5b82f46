#include "core/translation/codepage.h"
#include "core/translation/urlencode.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

TEST(ByteToHex, GivesTwoUpperCaseDigits)
{
    const std::pair<unsigned char, const char *> cases[] = {
        {0, "00"}, {9, "09"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {63, "3F"}, {233, "E9"}, {255, "FF"},
    };
    for (const auto &[value, hex] : cases)
        EXPECT_EQ(ByteToHex(value), QByteArray(hex)) << int(value);
}

TEST(UrlEncode, EncodesEveryByteButLettersDigitsAndThreeMarks)
{
    struct Case {
        const char *name;
        QString text;
        QByteArray under1250;
        QByteArray under1252;
    };
    const Case cases[] = {
        {"letters, digits and marks stay", "AZaz09-_.", "AZaz09-_.", "AZaz09-_."},
        {"space", "a b", "a%20b", "a%20b"},
        {"percent", "50%", "50%25", "50%25"},
        {"plus and equals", "x+y=z", "x%2By%3Dz", "x%2By%3Dz"},
        {"tilde, star and the rest", "~*!'()&|", "%7E%2A%21%27%28%29%26%7C", "%7E%2A%21%27%28%29%26%7C"},
        {"line break", "a\r\nb", "a%0D%0Ab", "a%0D%0Ab"},
        {"control characters", QString(QChar(0)) + QChar(0x7F), "%00%7F", "%00%7F"},
        {"e acute in both pages", QStringLiteral("é"), "%E9", "%E9"},
        {"r caron only in 1250", QStringLiteral("ř"), "%F8", "%3F"},
        {"o umlaut in both", QStringLiteral("ö"), "%F6", "%F6"},
        {"a ring only in 1252", QStringLiteral("å"), "%3F", "%E5"},
        {"euro sign", QStringLiteral("€"), "%80", "%80"},
        {"Czech word", QStringLiteral("Příliš žluťoučký"), "P%F8%EDli%9A%20%9Elu%9Dou%E8k%FD", "P%3F%EDli%9A%20%9Elu%3Fou%3Fk%FD"},
        {"Cyrillic letter", QStringLiteral("ж"), "%3F", "%3F"},
        {"character beyond the BMP is one question mark", QStringLiteral("a😀b"), "a%3Fb", "a%3Fb"},
        {"lone surrogate", QString(QChar(0xD800)), "%3F", "%3F"},
        {"empty text", "", "", ""},
    };
    const CodePage page1250 = *CodePage::byNumber(1250);
    const CodePage page1252 = *CodePage::byNumber(1252);
    for (const Case &c : cases) {
        EXPECT_EQ(UrlEncode(c.text, page1250), c.under1250) << c.name << " under 1250";
        EXPECT_EQ(UrlEncode(c.text, page1252), c.under1252) << c.name << " under 1252";
    }
}

}  // namespace
}  // namespace quendra
