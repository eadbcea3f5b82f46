#include "core/statistics/words.h"

#include "casename.h"
#include "shared/qtprinters.h"
#include "ucs4.h"

#include <gtest/gtest.h>

#include <QSet>

#include <random>

namespace quendra {
namespace {

QString Lone(char16_t unit)
{
    return QString(QChar(unit));
}

TEST(NonLetterCharacters, HoldsExactlyTheNinetyCharacters)
{
    const QStringView set = NonLetterCharacters();
    ASSERT_EQ(set.size(), 90);
    QSet<char16_t> distinct;
    for (QChar c : set)
        distinct.insert(c.unicode());
    EXPECT_EQ(distinct.size(), 90);

    // A few members of each group: tab, the ASCII punctuation runs with the
    // digits, delete, and the Windows-1250 non-letters.
    for (char16_t member : {u'\t', u'!', u'"', u'\'', u'/', u'0', u'9', u':', u'@', u'[', u'_', u'`', u'{', u'~',
                            u'\x7F', u'\u20AC', u'\u0081', u'\u0098', u'\u2019', u'\u2122', u'\u00A0', u'\u00AD',
                            u'\u02C7', u'\u02DD', u'\u00D7', u'\u00F7', u'\u02D9'})
        EXPECT_TRUE(distinct.contains(member)) << "U+" << std::hex << int(member);
    // Letters, the separator itself and punctuation outside the set.
    for (char16_t other : {u' ', u'a', u'Z', u'\r', u'\n', u'\u00B5', u'\u00BF', u'\u00A1', u'\u000C', u'\u3000',
                           u'\u0161', u'\u00E9', u'\u0082', u'\u00A5'})
        EXPECT_FALSE(distinct.contains(other)) << "U+" << std::hex << int(other);
}

struct SplitCase : NamedCase {
    QString text;
    QStringList words;
};

const QString LongWord(40000, u'x');

const SplitCase SplitCases[] = {
    {"two lines", QStringLiteral("Hello, World!\r\nSecond line"), {"hello", "world", "second", "line"}},
    {"digits", QStringLiteral("abc123def"), {"abc", "def"}},
    {"hyphen", QStringLiteral("well-known"), {"well", "known"}},
    {"apostrophe", QStringLiteral("don't"), {"don", "t"}},
    {"typographic apostrophe", QString::fromUtf8("don\u2019t"), {"don", "t"}},
    {"underscore", QStringLiteral("snake_case"), {"snake", "case"}},
    {"tab", QStringLiteral("a\tb"), {"a", "b"}},
    {"no-break space", QString::fromUtf8("a\u00A0b"), {"a", "b"}},
    {"soft hyphen", QString::fromUtf8("a\u00ADb"), {"a", "b"}},
    {"inverted question mark", QString::fromUtf8("\u00BFqu\u00E9?"), {QString::fromUtf8("\u00BFqu\u00E9")}},
    {"inverted exclamation mark", QString::fromUtf8("\u00A1hola!"), {QString::fromUtf8("\u00A1hola")}},
    {"micro sign", QString::fromUtf8("5\u00B5m"), {QString::fromUtf8("\u00B5m")}},
    // What the database file cannot hold is no letter: a stored n-gram keeps every letter.
    {"form feed", QStringLiteral("a\fb"), {"a", "b"}},
    {"zero", QString(QStringLiteral("wor")) + QChar(0) + QStringLiteral("ld"), {"wor", "ld"}},
    {"other controls", QStringLiteral("a\x01" "b\x1F" "c\x0B" "d"), {"a", "b", "c", "d"}},
    {"U+FFFE and U+FFFF", QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b") + QChar(0xFFFF), {"a", "b"}},
    {"byte-order mark", QChar(0xFEFF) + QStringLiteral("h a") + QChar(0xFEFF),
     {QChar(0xFEFF) + QStringLiteral("h"), QStringLiteral("a") + QChar(0xFEFF)}},
    {"ideographic space", QString::fromUtf8("a\u3000b"), {QString::fromUtf8("a\u3000b")}},
    {"empty", QString(), {}},
    {"only separators", QStringLiteral("  12, 34!\r\n\t "), {}},
    {"Czech upper case", QString::fromUtf8("\u010CE\u0160TINA"), {QString::fromUtf8("\u010De\u0161tina")}},
    {"Esperanto upper case", QString::fromUtf8("\u0108U"), {QString::fromUtf8("\u0109u")}},
    {"runs of separators", QStringLiteral("  a \t\r\n\r\n  b\r\rc\n\n"), {"a", "b", "c"}},
    // The simple mapping keeps one letter for one: İ becomes i, not i with a dot above.
    {"simple lower-case mapping", QString::fromUtf8("\u0130"), {QStringLiteral("i")}},
    {"outside the Basic Multilingual Plane", FromUcs4({0x10400, 0x10401, U' ', 0x1F600}),
     {FromUcs4({0x10428, 0x10429}), FromUcs4({0x1F600})}},
    {"lone high surrogate", QStringLiteral("a") + Lone(0xD800) + QStringLiteral("B"),
     {FromUcs4({U'a', 0xFFFD, U'b'})}},
    {"lone low surrogate", Lone(0xDC00) + QStringLiteral(" x"), {FromUcs4({0xFFFD}), QStringLiteral("x")}},
    {"high surrogate at the end", QStringLiteral("x") + Lone(0xDBFF), {FromUcs4({U'x', 0xFFFD})}},
    {"word longer than 32,765 characters", QStringLiteral("1 ") + LongWord + QStringLiteral(" 2"), {LongWord}},
};

class Split : public testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesTheLowerCaseWords)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(SplitIntoWords(c.text), c.words);
}

INSTANTIATE_TEST_SUITE_P(SplitIntoWords, Split, testing::ValuesIn(SplitCases), CaseName());

// The steps one after another, as the single pass must behave.
QStringList LiteralSplitIntoWords(QString text)
{
    LineBreaksToSpaces(text);
    ReplaceCharacters(text, NonLetterCharacters(), QString(NonLetterCharacters().size(), u' '));
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            c = u' ';
    }
    while (text.startsWith(u' '))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    QString lowered;
    for (char32_t c : text.toUcs4()) {
        const char32_t lower = QChar::isSurrogate(c) ? char32_t(0xFFFD) : c == 0x0130 ? U'i' : QChar::toLower(c);
        // Appended one by one: QString::fromUcs4 would drop a U+FEFF at the start.
        for (QChar unit : QChar::fromUcs4(lower))
            lowered += unit;
    }
    text = lowered;
    // Splitting without the empty parts is collapsing the runs of spaces.
    return text.split(u' ', Qt::SkipEmptyParts);
}

std::string UnitsOf(const QString &text)
{
    std::string units;
    for (QChar c : text)
        units += QString::number(c.unicode(), 16).toStdString() + ' ';
    return units;
}

TEST(SplitIntoWords, SamePassAsTheStepsOneAfterAnother)
{
    // Characters chosen to meet every step: separators of each kind, both line
    // breaks, letters in both cases, surrogate pairs and lone halves.
    const char16_t alphabet[] = {u' ', u' ', u'\r', u'\n', u'\t', u'-', u'_', u'7', u'\u00A0', u'\u2019', u'a',
                                 u'B', u'\u010C', u'\u00B5', u'\u0130', u'\u3000', 0xD801, 0xDC00, 0xD83D, 0, u'\f', 0xFEFF, 0xFFFF};
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int i = length(random); i > 0; --i)
            text += QChar(alphabet[pick(random)]);
        ASSERT_EQ(SplitIntoWords(text), LiteralSplitIntoWords(text)) << "units " << UnitsOf(text);
    }
}

// Most units are looked up in a table of lower-case letters and separators:
// each of them, and a few past the table, as the steps give them.
TEST(SplitIntoWords, EveryUnitOfTheLetterTable)
{
    QString text;
    for (char16_t unit = 0; unit < 0x2200; ++unit)
        text += QChar(unit) + QStringLiteral("a ");
    ASSERT_EQ(SplitIntoWords(text), LiteralSplitIntoWords(text));
}

struct EditCase : NamedCase {
    QString text;
    QString expected;
};

const EditCase LineBreakCases[] = {
    {"Windows line break", QStringLiteral("a\r\nb"), QStringLiteral("a b")},
    {"lone CR and LF", QStringLiteral("a\rb\nc"), QStringLiteral("a b c")},
    {"CR before a Windows line break", QStringLiteral("\r\r\n"), QStringLiteral("  ")},
    {"LF CR is two breaks", QStringLiteral("\n\r"), QStringLiteral("  ")},
    {"nothing to do", QStringLiteral("a\tb"), QStringLiteral("a\tb")},
};

class LineBreaks : public testing::TestWithParam<EditCase> {};

TEST_P(LineBreaks, BecomeOneSpaceEach)
{
    const EditCase &c = GetParam();
    QString text = c.text;
    QString &result = LineBreaksToSpaces(text);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(LineBreaksToSpaces, LineBreaks, testing::ValuesIn(LineBreakCases), CaseName());

TEST(ReplaceCharacters, EachPositionInTurnOverTheWholeText)
{
    QString text = QStringLiteral("abcA");
    QString &result = ReplaceCharacters(text, u"ab", u"bc");
    EXPECT_EQ(&result, &text);
    // a becomes b, then every b (the new one too) becomes c; A is not a.
    EXPECT_EQ(text, QStringLiteral("cccA"));
}

}  // namespace
}  // namespace quendra
