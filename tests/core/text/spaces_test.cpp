/*
 * Checks that CollapseSpaces shrinks runs of spaces in place and leaves other white space alone,
 * comparing its result with a written-out text and with a slow repeated replacement.
 */
#include "core/text/spaces.h"

#include "casename.h"

#include <gtest/gtest.h>

namespace quendra {
namespace {

// Pairs replaced until none is left: the plain definition the single pass must match.
QString LiteralCollapseSpaces(QString text)
{
    // One pass is not enough, as replace does not look again at what it has written: five spaces
    // become three, then two, then one.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

struct SpaceCase : NamedCase {
    QString text;
    QString expected;
};

const SpaceCase SpaceCases[] = {
    {"four spaces", QStringLiteral("a    b"), QStringLiteral("a b")},
    {"single spaces around", QStringLiteral(" a "), QStringLiteral(" a ")},
    {"leading and trailing runs", QStringLiteral("   a  b   "), QStringLiteral(" a b ")},
    {"only spaces", QStringLiteral("     "), QStringLiteral(" ")},
    {"other white space stays", QStringLiteral("a \t  b"), QStringLiteral("a \t b")},
    {"empty", QString(), QString()},
};

class Runs : public testing::TestWithParam<SpaceCase> {};

TEST_P(Runs, ShrinkToOneSpace)
{
    const SpaceCase &c = GetParam();
    QString text = c.text;
    QString &result = CollapseSpaces(text);
    // The function must return the very string it was given, not a copy.
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(text, LiteralCollapseSpaces(c.text));
}

INSTANTIATE_TEST_SUITE_P(CollapseSpaces, Runs, testing::ValuesIn(SpaceCases), CaseName());

}  // namespace
}  // namespace quendra
