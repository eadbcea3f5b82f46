/*
 * Pins down the exact text written for an identification, as tab-separated values or JSON Lines,
 * and the decimal numbers in it. Small hand-made rankings stand in for real identifications, so
 * each expected string depends only on the ranking, the style and the source. Two tables share
 * this scheme: one varies the style over a single distance ranking, the other also varies the
 * ranking to reach the unknown answers. The last test compares the number writing with Qt's over
 * many values.
 */
#include "cli/resultformat.h"

#include "core/statistics/identifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace quendra;
using namespace quendra::cli;

namespace {

// A Czech text's ranking over three languages.
Identification CzechRanking()
{
    Identification ranking;
    ranking.codes = {QStringLiteral("czc"), QStringLiteral("slo"), QStringLiteral("xx")};
    ranking.positions = {0, 1, 2};
    // Smaller is closer, so the first entry is the answer. At six decimals these become 0.104927,
    // 0.250000 and 0.333333. The confidences stay empty, which is what marks a ranking by distance
    // in the expectations below.
    ranking.scores = {0.1049274, 0.25, 1.0 / 3};
    ranking.textSize = 40;
    return ranking;
}

// The same by likelihood, with a confidence per language.
Identification CzechRankingByLikelihood()
{
    Identification ranking = CzechRanking();
    ranking.scores = {6.25, 6.5, 7.125};
    // 0.8125 is exact in binary and lies halfway between 0.812 and 0.813; the tables expect 0.813,
    // so a tie rounds away from zero. The last value shows as 0.000.
    ranking.confidences = {0.8125, 0.1874, 0.0001};
    return ranking;
}

// The ranking of a text without letters.
Identification NoLetters()
{
    Identification ranking = CzechRankingByLikelihood();
    // Codes, scores and confidences stay filled, so the expected "und" without alternatives has to
    // come from the text size alone.
    ranking.textSize = 0;
    return ranking;
}

// A text in a script no language uses: nothing is ranked.
Identification HanScript()
{
    Identification ranking;
    ranking.textSize = 12;
    ranking.script = QStringLiteral("Hani");
    ranking.found = NoAnswer::Script;
    return ranking;
}

// A text unlike its closest language.
Identification UnlikeAll()
{
    Identification ranking = CzechRankingByLikelihood();
    // The confidence of 0.8125 stays high, so only this mark can turn the answer into "und".
    ranking.found = NoAnswer::Unknown;
    return ranking;
}

struct FormatCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    ResultStyle style;
    TextSource source;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case;
// otherwise it would dump the bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

class ResultFormatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ResultFormatting, WritesTheRankingAsAsked)
{
    EXPECT_EQ(FormatResult(CzechRanking(), GetParam().source, GetParam().style), GetParam().expected);
}

// Starts from the default style and lets the caller alter it, so a table row names only the
// settings that matter to it.
ResultStyle Style(auto change)
{
    ResultStyle style;
    change(style);
    return style;
}

INSTANTIATE_TEST_SUITE_P(
    Identify, ResultFormatting,
    ::testing::Values(
        FormatCase{"TsvCodes", {}, {"a.txt", 0}, "czc\tslo,xx"},
        FormatCase{"TsvDistances", Style([](ResultStyle &s) { s.distances = true; }), {"a.txt", 0},
                   "czc:0.104927\tslo:0.250000,xx:0.333333"},
        FormatCase{"TsvFewerAlternatives", Style([](ResultStyle &s) { s.alternatives = 1; }), {"a.txt", 0},
                   "czc\tslo"},
        FormatCase{"TsvWithFileName", Style([](ResultStyle &s) { s.withFileName = true; }), {"dir/a b.txt", 0},
                   "dir/a b.txt\tczc\tslo,xx"},
        // The user's own code xx has no ISO code and stays as it is.
        FormatCase{"TsvIso639_1", Style([](ResultStyle &s) { s.codes = CodeSystem::Iso639_1; }), {"-", 0},
                   "cs\tsk,xx"},
        FormatCase{"TsvIso639_3", Style([](ResultStyle &s) { s.codes = CodeSystem::Iso639_3; }), {"-", 0},
                   "ces\tslk,xx"},
        FormatCase{"Jsonl", Style([](ResultStyle &s) { s.format = ResultFormat::Jsonl; }), {"a.txt", 0},
                   R"({"file":"a.txt","language":"czc","distance":0.104927,"alternatives":[)"
                   R"({"language":"slo","distance":0.250000},{"language":"xx","distance":0.333333}]})"},
        FormatCase{"JsonlLineAndIsoCodes",
                   Style([](ResultStyle &s) {
                       s.format = ResultFormat::Jsonl;
                       s.lines = true;
                       s.alternatives = 0;
                       // With codes converted, czc is written as cs. The line number 12 appears
                       // because lines are asked for, and an empty list of alternatives is still
                       // written as [].
                       s.codes = CodeSystem::Iso639_1;
                   }),
                   {"-", 12}, R"({"file":"-","line":12,"language":"cs","distance":0.104927,"alternatives":[]})"},
        FormatCase{"JsonlEscapesTheFileName", Style([](ResultStyle &s) {
                       // The quote, the backslash, the line end and U+0001 must be escaped for the
                       // line to stay one valid JSON value; ü may stay as it is.
                       s.format = ResultFormat::Jsonl;
                       s.alternatives = 0;
                   }),
                   {QStringLiteral("\"ü\\\n\x01.txt"), 0},
                   QStringLiteral(R"({"file":"\"ü\\\n\u0001.txt","language":"czc","distance":0.104927,"alternatives":[]})")}),
    [](const auto &info) { return std::string(info.param.name); });

struct AnswerCase {
    const char *name;
    // A pointer to one of the functions above; the ranking is built when the test runs, not when
    // the table is.
    Identification (*ranking)();
    ResultStyle style;
    QString expected;
};

void PrintTo(const AnswerCase &c, std::ostream *os) { *os << c.name; }

class AnswerFormatting : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerFormatting, WritesConfidencesAndUnknownAnswers)
{
    EXPECT_EQ(FormatResult(GetParam().ranking(), {"-", 0}, GetParam().style), GetParam().expected);
}

// The bound is compared with the unrounded confidence and may be met exactly: 0.8125 against
// 0.8125 keeps czc, against 0.82 it gives "und". The closest language then moves to the head of
// the alternatives and counts as one of them.
INSTANTIATE_TEST_SUITE_P(
    Identify, AnswerFormatting,
    ::testing::Values(
        AnswerCase{"TsvConfidences", CzechRankingByLikelihood, Style([](ResultStyle &s) { s.confidences = true; }),
                   "czc:0.813\tslo:0.187,xx:0.000"},
        AnswerCase{"TsvScoresAndConfidences", CzechRankingByLikelihood, Style([](ResultStyle &s) {
                       s.distances = true;
                       s.confidences = true;
                       // Leaves slo and drops xx. The score comes before the confidence in each
                       // entry.
                       s.alternatives = 1;
                   }),
                   "czc:6.250000:0.813\tslo:6.500000:0.187"},
        AnswerCase{"TsvConfidencesOfTheDistanceAreNone", CzechRanking, Style([](ResultStyle &s) { s.confidences = true; }),
                   "czc\tslo,xx"},
        AnswerCase{"TsvAtTheBound", CzechRankingByLikelihood, Style([](ResultStyle &s) { s.minConfidence = 0.8125; }),
                   "czc\tslo,xx"},
        AnswerCase{"TsvBelowTheBound", CzechRankingByLikelihood, Style([](ResultStyle &s) {
                       s.minConfidence = 0.82;
                       s.confidences = true;
                       // Two alternatives are now czc and slo, since the closest is no longer the
                       // answer; xx falls out.
                       s.alternatives = 2;
                       s.codes = CodeSystem::Iso639_1;
                   }),
                   "und\tcs:0.813,sk:0.187"},
        AnswerCase{"TsvNoLetters", NoLetters, Style([](ResultStyle &s) { s.distances = true; }), "und\t"},
        AnswerCase{"JsonlConfidences", CzechRankingByLikelihood, Style([](ResultStyle &s) {
                       s.format = ResultFormat::Jsonl;
                       // Confidences are written in JSON here without being asked for, and the
                       // number is named "score" where a ranking by distance has "distance".
                       s.alternatives = 1;
                   }),
                   R"({"file":"-","language":"czc","score":6.250000,"confidence":0.813,"alternatives":[)"
                   R"({"language":"slo","score":6.500000,"confidence":0.187}]})"},
        AnswerCase{"JsonlNoLetters", NoLetters, Style([](ResultStyle &s) { s.format = ResultFormat::Jsonl; }),
                   R"({"file":"-","language":"und","reason":"no-letters","alternatives":[]})"},
        AnswerCase{"TsvScript", HanScript, Style([](ResultStyle &s) { s.distances = true; }), "und\t"},
        AnswerCase{"JsonlScript", HanScript, Style([](ResultStyle &s) { s.format = ResultFormat::Jsonl; }),
                   R"({"file":"-","language":"und","reason":"script","script":"Hani","alternatives":[]})"},
        // Unlike every language, whatever the bound: the closest are the alternatives.
        AnswerCase{"TsvUnknown", UnlikeAll, Style([](ResultStyle &s) {
                       s.confidences = true;
                       // The confidence of 0.8125 passes this bound, yet the answer stays "und".
                       s.minConfidence = 0.5;
                       s.alternatives = 1;
                   }),
                   "und\tczc:0.813"},
        AnswerCase{"JsonlUnknown", UnlikeAll, Style([](ResultStyle &s) {
                       s.format = ResultFormat::Jsonl;
                       s.alternatives = 1;
                   }),
                   R"({"file":"-","language":"und","reason":"unknown","alternatives":[)"
                   R"({"language":"czc","score":6.250000,"confidence":0.813}]})"},
        AnswerCase{"JsonlBelowTheBound", CzechRankingByLikelihood, Style([](ResultStyle &s) {
                       s.format = ResultFormat::Jsonl;
                       s.minConfidence = 0.82;
                       // Drops even the closest language, so the reason is all that tells this
                       // answer from the other unknown ones.
                       s.alternatives = 0;
                   }),
                   R"({"file":"-","language":"und","reason":"low-confidence","alternatives":[]})"}),
    [](const auto &info) { return std::string(info.param.name); });

// The numbers are written without a string where the digits are certain:
// near a half of the last decimal, for large values, negative values that
// round to zero and values that are no number, Qt writes them.
TEST(FixedDecimals, AreWrittenAsQtWritesThem)
{
    // Includes halves for each precision tried below, such as 2.5 for none, 0.0005 for three and
    // 5e-7 for six decimals. 999.9999995 probes a carry through all the nines, and the largest
    // double has 309 digits before the point.
    std::vector<double> values = {0.0, -0.0, 0.1049274, 0.25, 1.0 / 3, 5e-7, 4.999999999e-7, 5.000000001e-7,
                                  -1e-9, -4e-7, -6e-7, 0.0005, 0.0015, 0.0025, 2.5, 999.9999995, 999.9999994,
                                  1000.0, 1234.5678905, 1e20, -7.25, std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    // every millionth and every half millionth up to 2, a hair either side
    for (int k = 0; k < 4'000'000; k += 997) {
        // The step 997 is odd, so k is even and odd by turns: even k gives whole millionths, odd k
        // the halves between them. The loop takes about four thousand such points, each with its
        // two neighbouring doubles and its negative.
        const double half = k * 5e-7;
        values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 10.0), -half});
    }
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937_64 random(13);
    // Drawing the exponent instead of the value spreads the numbers evenly over the magnitudes
    // from 1e-9 to 1e4; drawn directly, nearly all would be large.
    std::uniform_real_distribution<double> exponent(-9.0, 4.0);
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::pow(10.0, exponent(random)));
    for (const int decimals : {0, 1, 3, 6}) {
        for (const double value : values) {
            // appended after what is there
            std::string written = "x";
            AppendFixed(written, value, decimals);
            std::string expected = "x";
            expected += QString::number(value, 'f', decimals).toStdString();
            // Stops at the first difference, as one mistake could otherwise report thousands of
            // values.
            ASSERT_EQ(written, expected)
                << decimals << " decimals of " << value;
        }
    }
}

}  // namespace
