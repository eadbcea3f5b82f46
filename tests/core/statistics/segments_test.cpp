#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/segments.h"

#include "addlanguage.h"
#include "casename.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendra {
namespace {

// Two languages trained on a few sentences each, written for these tests.
const char *const CzechTraining =
    "Včera večer jsme šli s kamarády do kina a potom na večeři do malé restaurace u řeky. "
    "Moje babička peče každou neděli koláče a celá rodina se u ní schází na oběd. "
    "Vlak do Prahy měl dnes ráno skoro hodinu zpoždění, protože na trati padal strom. "
    "Děti si na zahradě hrály s míčem, dokud nezačalo pršet a nemusely jít domů. "
    "Kdybych měl víc času, naučil bych se hrát na kytaru a chodil bych častěji do hor.";
const char *const EnglishTraining =
    "Last night we went to the cinema with our friends and then had dinner at a small restaurant by the river. "
    "My grandmother bakes cakes every Sunday and the whole family comes to her house for lunch. "
    "The train to London was almost an hour late this morning because a tree had fallen on the line. "
    "The children played with a ball in the garden until it started to rain and they had to go home. "
    "If I had more time, I would learn to play the guitar and go walking in the mountains more often.";

const char *const Czech1 = "Zítra ráno pojedeme vlakem k babičce a budeme u ní celý víkend.";
const char *const Czech2 = "Na zahradě roste strom, pod kterým si děti každý den hrají.";
const char *const English1 = "Tomorrow morning we will take the train to see my grandmother for the weekend.";
const char *const English2 = "The children play under the big tree in the garden every day after school.";

class SegmentsTest : public testing::Test {
protected:
    void SetUp() override
    {
        AddLanguage(m_database, QStringLiteral("czc"), ProfileOfText(QString::fromUtf8(CzechTraining)));
        AddLanguage(m_database, QStringLiteral("eng"), ProfileOfText(QString::fromUtf8(EnglishTraining)));
    }

    std::vector<Segment> segment(const QString &text, RankingMethod method = RankingMethod::Likelihood)
    {
        m_identifier.refresh(m_database, English, method);
        return m_identifier.segment(text);
    }

    LanguageDatabase m_database;
    Identifier m_identifier;
};

// The code points of text before the first place of part in it.
qsizetype CodePointsBefore(const QString &text, const QString &part)
{
    const qsizetype at = text.indexOf(part);
    EXPECT_GE(at, 0) << part.toStdString();
    return qsizetype(text.left(at).toUcs4().size());
}

struct Span {
    const char *code;
    const char *startsWith;  // where the span starts: the first place of this in the text; "" for 0
    const char *script = "";  // of an "und" span whose script no language is written in
};

struct SegmentCase : NamedCase {
    std::string text;
    std::vector<Span> spans;
};

class SegmentOffsets : public SegmentsTest, public testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentOffsets, SpansTileTheTextInCodePoints)
{
    const SegmentCase &c = GetParam();
    const QString text = QString::fromStdString(c.text);
    const std::vector<Segment> segments = segment(text);
    std::string found;
    for (const Segment &s : segments)
        found += QStringLiteral("[%1,%2) %3 ").arg(s.start).arg(s.end).arg(s.code).toStdString();
    ASSERT_EQ(segments.size(), c.spans.size()) << found;
    const qsizetype length = qsizetype(text.toUcs4().size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const QString startsWith = QString::fromUtf8(c.spans[i].startsWith);
        EXPECT_EQ(segments[i].code, QString::fromLatin1(c.spans[i].code)) << i << ": " << found;
        EXPECT_EQ(segments[i].start, startsWith.isEmpty() ? 0 : CodePointsBefore(text, startsWith)) << i << ": " << found;
        EXPECT_EQ(segments[i].end, i + 1 < segments.size() ? segments[i + 1].start : length) << i << ": " << found;
        const bool unknown = segments[i].code == QLatin1String(UnknownLanguage);
        const bool ofScript = *c.spans[i].script != '\0';
        EXPECT_EQ(segments[i].noAnswer, ofScript ? NoAnswer::Script : unknown ? NoAnswer::NoLetters : NoAnswer::None)
            << i;
        EXPECT_EQ(segments[i].script, QString::fromLatin1(c.spans[i].script)) << i;
        EXPECT_EQ(segments[i].confidence.has_value(), !unknown) << i;
    }
}

const std::string C1 = Czech1, C2 = Czech2, E1 = English1, E2 = English2;

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentOffsets,
    testing::Values(
        SegmentCase{{"one language is one span"}, C1 + " " + C2, {{"czc", ""}}},
        SegmentCase{{"switch between sentences"}, C1 + " " + C2 + " " + E1 + " " + E2, {{"czc", ""}, {"eng", E1.c_str()}}},
        SegmentCase{{"back and forth"}, E1 + " " + C1 + " " + C2 + " " + E2, {{"eng", ""}, {"czc", C1.c_str()}, {"eng", E2.c_str()}}},
        // The CR and the LF are a code point each.
        SegmentCase{{"cr lf between sentences"}, C1 + "\r\n" + C2 + "\r\n" + E1 + "\r\n" + E2 + "\r\n",
                    {{"czc", ""}, {"eng", E1.c_str()}}},
        // The emoji and the clef are one code point (two UTF-16 units) each
        // before the boundary; both are symbols, noise, so the clef stays
        // with the sentence before it.
        SegmentCase{{"beyond the basic plane"}, "\U0001F600 " + C1 + " " + C2 + " \U0001D11E " + E1 + " " + E2,
                    {{"czc", ""}, {"eng", E1.c_str()}}},
        // Noise inside and between the sentences: the spans of the text as
        // given, as without the noise, which goes with the sentence before.
        SegmentCase{{"noise between languages"},
                    "<p>" + C1 + " https://example.cz/vlak?x=1 " + C2 + "</p> <p>Tomorrow @anna and I will take the "
                        "train to see my grandmother for the weekend. " + E2 + "</p>",
                    {{"czc", ""}, {"eng", "Tomorrow @anna"}}},
        SegmentCase{{"decomposed letters and format characters"},
                    "Zi\u0301tra ra\u0301no pojedeme vlakem k babic\u030Cce a budeme u ni\u0301 cely\u0301 vi\u0301kend. "
                        "Na zahrad\u011B roste strom, pod kter\u00FDm si d\u011Bti ka\u017E\u00ADd\u00FD den hraj\u00ED. "
                        "\uFEFF" + E1 + " " + E2,
                    {{"czc", ""}, {"eng", E1.c_str()}}},
        SegmentCase{{"starts without letters"}, "12:30, 2026-01-01\n" + E1 + " " + E2, {{"und", ""}, {"eng", E1.c_str()}}},
        SegmentCase{{"ends without letters"}, C1 + " " + C2 + "\r\n\r\n+420 123 456 789\r\n",
                    {{"czc", ""}, {"und", "+420"}}},
        SegmentCase{{"letterless between"}, E1 + "\n\n1234 5678\n\n" + E2, {{"eng", ""}, {"und", "1234"}, {"eng", E2.c_str()}}},
        SegmentCase{{"only without letters"}, "123, 456.\r\n", {{"und", ""}}},
        // Inside a sentence a span starts at its first word.
        SegmentCase{{"switch inside a sentence"},
                    "Včera jsem potkal kamaráda, který mi řekl: the train to London was almost an hour late this morning, "
                    "a pak jsme spolu šli na večeři do malé restaurace u řeky.",
                    {{"czc", ""}, {"eng", "the train"}, {"czc", "a pak"}}},
        // Words of a script neither language is written in are a span of
        // their own, answered by their script, between sentences and inside one.
        SegmentCase{{"sentence of another script"}, C1 + " 今天天气很好，我们去公园散步吧。 " + C2,
                    {{"czc", ""}, {"und", "今天", "Hani"}, {"czc", C2.c_str()}}},
        SegmentCase{{"words of another script inside a sentence"},
                    "Včera večer jsem četl knihu 红楼梦 a moc se mi líbila, protože je opravdu krásná.",
                    {{"czc", ""}, {"und", "红楼梦", "Hani"}, {"czc", "a moc"}}}),
    CaseName{});

TEST_F(SegmentsTest, AnEmptyTextHasNoSpans)
{
    EXPECT_TRUE(segment(QString()).empty());
}

TEST_F(SegmentsTest, TheDistanceAnswersWithoutConfidence)
{
    const QString text = QString::fromUtf8(Czech1) + u' ' + QString::fromUtf8(English1);
    const std::vector<Segment> segments = segment(text, RankingMethod::Distance);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].code, QStringLiteral("czc"));
    EXPECT_EQ(segments[1].code, QStringLiteral("eng"));
    for (const Segment &s : segments)
        EXPECT_FALSE(s.confidence);
}

TEST_F(SegmentsTest, EachSpanFollowsTheAnswerRules)
{
    const QString text = QString::fromUtf8(Czech1) + u' ' + QString::fromUtf8(English1);
    m_identifier.refresh(m_database, English, RankingMethod::Likelihood);
    SegmentBuffers buffers;
    buffers.ranking.rules.minConfidence = 1.5;  // more than any confidence
    std::vector<Segment> segments;
    m_identifier.segment(text, buffers, segments);
    ASSERT_EQ(segments.size(), 1u);  // two unsure spans in a row are one
    EXPECT_EQ(segments[0].code, QLatin1String(UnknownLanguage));
    // Its reason is the whole text's under the same rules: below the bar, or,
    // two languages' sentences joined, unlike each of them.
    Identifier::Buffers whole;
    whole.rules = buffers.ranking.rules;
    Identification expected;
    m_identifier.rank(text, whole, expected);
    EXPECT_NE(expected.noAnswer, NoAnswer::None);
    EXPECT_EQ(segments[0].noAnswer, expected.noAnswer);
    ASSERT_TRUE(segments[0].confidence);
    EXPECT_LT(*segments[0].confidence, 1.5);
    // The same buffers for the next text, with the usual rules.
    buffers.ranking.rules = AnswerRules{};
    m_identifier.segment(text, buffers, segments);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_GT(*segments[0].confidence, 0.5);
}

// A span is answered from the n-grams of its words as the scan found them,
// or from its text where cleaning changes that: either way as rank() answers
// the span's text. In the second text the words of a web address make a span
// of their own, which cleaning leaves without letters; the raw form leaves
// every text as it is.
TEST_F(SegmentsTest, EachSpanIsAnsweredAsRankAnswersItsText)
{
    const QString plain = QString::fromUtf8(Czech1) + u' ' + QString::fromUtf8(English1) + u' '
                          + QString::fromUtf8(Czech2) + u' ' + QString::fromUtf8(English2);
    const QString noisy = QString::fromUtf8(Czech1)
                          + QStringLiteral(" https://the-children-played-with-a-ball-in-the-garden.example.com/"
                                           "until-it-started-to-rain \U0001F600 12:30 ")
                          + QString::fromUtf8(Czech2) + u' ' + QString::fromUtf8(English2);
    for (const RankingMethod method : {RankingMethod::Likelihood, RankingMethod::Distance}) {
        m_identifier.refresh(m_database, English, method);
        for (const TextForm form : {TextForm::Cleaned, TextForm::AsGiven}) {
            for (const QString &text : {plain, noisy}) {
                SegmentBuffers buffers;
                buffers.ranking.form = form;
                buffers.ranking.rules.alternatives = 3;
                std::vector<Segment> segments;
                m_identifier.segment(text, buffers, segments);
                EXPECT_EQ(buffers.ranking.rules.alternatives, 3);  // the caller's, given back
                ASSERT_GE(segments.size(), 2u) << text.toStdString();
                const QList<uint> points = text.toUcs4();
                Identifier::Buffers alone;
                alone.form = form;
                for (const Segment &span : segments) {
                    const QString part = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.data()) + span.start,
                                                           span.end - span.start);
                    Identification expected;
                    m_identifier.rank(part, alone, expected);
                    const std::string where = part.toStdString();
                    EXPECT_EQ(span.noAnswer, expected.noAnswer) << where;
                    EXPECT_EQ(span.code, expected.answered() ? expected.codes.front() : QString::fromLatin1(UnknownLanguage))
                        << where;
                    if (method == RankingMethod::Likelihood && expected.noAnswer != NoAnswer::NoLetters) {
                        ASSERT_TRUE(span.confidence) << where;
                        EXPECT_EQ(*span.confidence, expected.confidences.front()) << where;
                    } else {
                        EXPECT_FALSE(span.confidence) << where;
                    }
                }
            }
        }
    }
}

TEST(Segments, WithoutLanguagesOneSpanAnswersNone)
{
    LanguageDatabase database;
    Identifier identifier;
    identifier.refresh(database, English, RankingMethod::Likelihood);
    const std::vector<Segment> segments = identifier.segment(QStringLiteral("Hello there."));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].end, 12);
    EXPECT_EQ(segments[0].noAnswer, NoAnswer::NoLanguage);
}

}  // namespace
}  // namespace quendra
