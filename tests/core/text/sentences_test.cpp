/*
 * Checks that FindSentenceBoundaries finds the same sentence boundaries as Qt's own finder run
 * over the whole text. Two helpers turn a text into a list of offsets, one through the function
 * under test and one through QTextBoundaryFinder, and the tests compare the lists. No expected
 * offsets are written down, so the finder of the Qt in use is the reference. A table of chosen
 * texts covers known hard spots, then seeded random texts, short and long, look for combinations
 * the table lacks.
 */
#include "core/text/sentences.h"

#include "casename.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quendra {
namespace {

// The finder over the whole text: what the stretches must give.
std::vector<qsizetype> WholeTextBoundaries(QStringView text)
{
    // Only boundaries strictly inside the text are collected: the finder starts at 0 and does not
    // report it, and the loop stops at the text's end or at -1, when nothing is left. "One. Two."
    // has 9 units and gives just {5}, as the space after the stop belongs to the first sentence.
    std::vector<qsizetype> boundaries;
    // The finder reads the characters in place without copying them, so the text behind the view
    // must outlive it.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        boundaries.push_back(at);
    return boundaries;
}

std::vector<qsizetype> StretchBoundaries(QStringView text)
{
    // Both vectors are new for each call, so nothing left from one text can hide or cause a
    // difference in the next.
    std::vector<qsizetype> boundaries;
    std::vector<unsigned char> room;
    FindSentenceBoundaries(text, boundaries, room);
    return boundaries;
}

// There is no field for an expected result, so a new row needs only a name and a text.
struct SentenceCase : NamedCase {
    QString text;
};

// The places where the finder looks past the letters next to a stop: an
// abbreviation before a lower-case word, capitals around a full stop,
// closing quotes and brackets, line breaks, stops of other scripts, texts
// without a lower-case letter, letters outside the Basic Multilingual Plane.
const SentenceCase SentenceCases[] = {
    {"plain sentences", QStringLiteral("One is here. Two is there! Three? Four.")},
    {"abbreviation before a lower case word", QStringLiteral("See e.g. the note, etc. and so on. Then more.")},
    {"capitals around a full stop", QStringLiteral("The U.S. Army came. Mr. Smith left. A.B. Ok.")},
    {"stop inside quotes and brackets", QStringLiteral("He said \"Go.\" Then (she left.) \u201cYes!\u201d and no.")},
    {"numbers with a full stop", QStringLiteral("It is 3.14 long. And 2. Then 7.x okay.")},
    {"line breaks", QStringLiteral("one\ntwo\r\nthree\rfour\u2029five\u0085six\u2028seven")},
    {"empty lines and spaces", QStringLiteral("a.\n\n\n  b.  \r\n\r\n c")},
    {"stops of other scripts", QStringLiteral("\u0645\u0631\u062d\u0628\u0627\u061f \u0643\u064a\u0641\u06d4 "
                                              "\u0928\u092e\u0938\u094d\u0924\u0947\u0964 \u0915\u094d\u092f\u093e\u0965 "
                                              "\u4f60\u597d\u3002\u4e16\u754c\uff01\u597d\uff1f\u554a\uff0e\u5427")},
    {"no lower case letter at all", QStringLiteral("ALL CAPS. NO LOWER! CASE? HERE. U.S. A.")},
    {"letters outside the basic plane", QStringLiteral("\U00010428\U00010429. \U00010400x. \U00020000\U00020001! \U0001F600 z.")},
    {"ellipsis and repeated stops", QStringLiteral("Wait... what?! No!!! Yes?? ok\u2026 Fine\u2026 next.")},
    {"lone surrogates", QStringLiteral("a\xd800. b\xdc00! C\xd800") + QChar(0xdc00) + QStringLiteral(" d")},
    {"stop at the very start and end", QStringLiteral(". a. B! ")},
    {"modifier letter that goes with the one before", QStringLiteral("x. \uff9e Y. \u02b0 Z")},
    {"capital right after a stop", QStringLiteral("a.B x.Y \u00aa.Z A.\u01c5")},
    {"combining marks after a stop", QStringLiteral("e\u0301. \u0301a. x.\u0301 Y")},
    {"empty", QString()},
};

class Sentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(Sentences, AsTheFinderOverTheWholeText)
{
    const QString &text = GetParam().text;
    // Comparing whole vectors catches a missing, an extra and a shifted boundary alike.
    EXPECT_EQ(StretchBoundaries(text), WholeTextBoundaries(text));
}

// The prefix keeps these cases apart from the plain test of the same name below, while a filter on
// FindSentenceBoundaries* runs both.
INSTANTIATE_TEST_SUITE_P(FindSentenceBoundaries, Sentences, testing::ValuesIn(SentenceCases), CaseName());

// Random texts of pieces that bear on sentence ends, lower-case letters
// rare so that stretches are long and many stops share one.
TEST(FindSentenceBoundaries, RandomTextsAsTheFinderOverTheWholeText)
{
    const QString pieces[] = {
        QStringLiteral("a"),     QStringLiteral("b"),      QStringLiteral("A"),      QStringLiteral("Z"),
        QStringLiteral("."),     QStringLiteral("!"),      QStringLiteral("?"),      QStringLiteral(" "),
        QStringLiteral("  "),    QStringLiteral("\n"),     QStringLiteral("\r"),     QStringLiteral("\r\n"),
        QStringLiteral("\t"),    QStringLiteral(","),      QStringLiteral(";"),      QStringLiteral(":"),
        QStringLiteral("-"),     QStringLiteral("\""),     QStringLiteral("'"),      QStringLiteral("("),
        QStringLiteral(")"),     QStringLiteral("3"),      QStringLiteral("\u00e9"), QStringLiteral("\u00c9"),
        QStringLiteral("\u0301"), QStringLiteral("\u00a0"), QStringLiteral("\u2029"), QStringLiteral("\u0085"),
        QStringLiteral("\u2028"), QStringLiteral("\u3002"), QStringLiteral("\u4e00"), QStringLiteral("\u061f"),
        QStringLiteral("\u0627"), QStringLiteral("\u0964"), QStringLiteral("\u2026"), QStringLiteral("\u201d"),
        QStringLiteral("\u00bb"), QStringLiteral("\uff0e"), QStringLiteral("\u200b"), QStringLiteral("\u00ad"),
        QStringLiteral("\U00010428"), QStringLiteral("\U00010400"), QStringLiteral("\U0001F600"), QStringLiteral("#"),
        QStringLiteral("\u01c5"), QStringLiteral("\u02b0"), QStringLiteral("\u00aa"), QStringLiteral("\u2160"),
        QStringLiteral("\uff9e"), QStringLiteral("a "),    QStringLiteral("A "),    QStringLiteral("\u4e00 "),
    };
    constexpr size_t pieceCount = std::size(pieces);
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // texts on every platform. Both loops draw from this one generator, so a change to the pieces
    // or to the first loop also changes the long texts.
    std::mt19937 random(23);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // From 0 to 39 pieces, so the empty text comes up too. Neighbouring pieces can also join
        // into something new, as "\r" and "\n" do.
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieceCount];
        ASSERT_EQ(StretchBoundaries(text), WholeTextBoundaries(text)) << qPrintable(text);
    }
    // Long texts, so that stretches are joined and others shown apart.
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int i = 0; i < 600; ++i) {
            // The 12 numbers past the 52 pieces all stand for "word ", so about 3 in 16 picks,
            // some 110 of 600, bring in lower-case letters.
            const size_t piece = random() % (pieceCount + 12);
            text += piece < pieceCount ? pieces[piece] : QStringLiteral("word ");
        }
        ASSERT_EQ(StretchBoundaries(text), WholeTextBoundaries(text)) << qPrintable(text);
    }
}

}  // namespace
}  // namespace quendra
