/*
 * Checks percent encoding at two levels: the hex digits made from one byte, and whole texts
 * encoded through a code page. One text row holds the expected result under both 1250 and 1252, so
 * the rows show what the two pages share and where they part. Both tables take their row names
 * from NamedCase, and CaseName hands them to the test runner.
 */
#include "core/translation/codepage.h"
#include "core/translation/urlencode.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

struct HexCase : NamedCase {
    unsigned char value;
};

// The row's name is the expected hex.
const HexCase HexCases[] = {
    {"00", 0}, {"09", 9}, {"0A", 10}, {"0F", 15}, {"10", 16}, {"3F", 63}, {"E9", 233}, {"FF", 255},
};

class Hex : public testing::TestWithParam<HexCase> {};

TEST_P(Hex, GivesTwoUpperCaseDigits)
{
    // "0F" for 15 and "10" for 16 fix both the order of the digits and the leading zero.
    const HexCase &c = GetParam();
    EXPECT_EQ(ByteToHex(c.value), QByteArray(c.name));
}

INSTANTIATE_TEST_SUITE_P(ByteToHex, Hex, testing::ValuesIn(HexCases), CaseName());

struct EncodeCase : NamedCase {
    QString text;
    QByteArray under1250;
    QByteArray under1252;
};

// A character the page lacks becomes a question mark, which is then encoded itself: ř is %F8 under
// 1250 but %3F under 1252.
const EncodeCase EncodeCases[] = {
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

class Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, EncodesEveryByteButLettersDigitsAndThreeMarks)
{
    // The escapes stand for the page's bytes, not for UTF-8: é gives the single %E9, where UTF-8
    // would give %C3%A9.
    const EncodeCase &c = GetParam();
    EXPECT_EQ(UrlEncode(c.text, *CodePage::byNumber(1250)), c.under1250) << "under 1250";
    EXPECT_EQ(UrlEncode(c.text, *CodePage::byNumber(1252)), c.under1252) << "under 1252";
}

INSTANTIATE_TEST_SUITE_P(UrlEncode, Encode, testing::ValuesIn(EncodeCases), CaseName());

}  // namespace
}  // namespace quendra
