#include "core/text/textcleaning.h"
#include "core/text/textunits_p.h"

#include "casename.h"
#include "shared/qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quendra {
namespace {

struct CleaningCase : NamedCase {
    QString text;
    QString expected;
};

// A removed piece of noise is one space, a word break; what is deleted leaves nothing.
const CleaningCase CleaningCases[] = {
    // Text without noise in NFC stays as it is.
    {"Czech stays", QStringLiteral("Všichni lidé se rodí svobodní, mají rozum a svědomí."),
     QStringLiteral("Všichni lidé se rodí svobodní, mají rozum a svědomí.")},
    {"Hindi with its vowel signs stays", QStringLiteral("सभी मनुष्यों को गौरव और अधिकारों के मामले में"),
     QStringLiteral("सभी मनुष्यों को गौरव और अधिकारों के मामले में")},
    {"Chinese with its punctuation stays", QStringLiteral("人人生而自由，在尊严和权利上一律平等。"),
     QStringLiteral("人人生而自由，在尊严和权利上一律平等。")},
    {"Greek with tonos stays", QStringLiteral("Όλοι οι άνθρωποι γεννιούνται ελεύθεροι"),
     QStringLiteral("Όλοι οι άνθρωποι γεννιούνται ελεύθεροι")},
    {"ASCII digits and punctuation stay, since they end words", QStringLiteral("abc123def: 4,5 - x."),
     QStringLiteral("abc123def: 4,5 - x.")},

    // One normal form.
    {"decomposed Vietnamese composed", QStringLiteral("Tie\u0302\u0301ng Vie\u0323\u0302t"),
     QStringLiteral("Ti\u1EBFng Vi\u1EC7t")},
    {"combining marks in any order composed", QStringLiteral("Vie\u0302\u0323t"), QStringLiteral("Vi\u1EC7t")},
    {"conjoining Hangul jamo composed", QStringLiteral("\u1100\u1161\u11A8\u1102\u1161"), QStringLiteral("\uAC01\uB098")},
    {"compatibility forms kept", QStringLiteral("\uFB01n \u00BD"), QStringLiteral("\uFB01n  ")},

    // Invisible format characters.
    {"byte-order mark and zero-width space inside a word", QStringLiteral("\uFEFFwo\uFEFFr\u200Bd"),
     QStringLiteral("word")},
    {"soft hyphen", QStringLiteral("Silben\u00ADtrennung"), QStringLiteral("Silbentrennung")},
    {"word joiner", QStringLiteral("a\u2060b"), QStringLiteral("ab")},
    {"direction marks and embeddings",
     QStringLiteral("\u202Babc\u202C \u2066x\u2069 \u200Eq\u200F\u061C \u202Ey\u202Dz"),
     QStringLiteral("abc x q yz")},
    {"Persian non-joiner between letters kept", QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"),
     QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645")},
    {"joiner after a virama kept", QStringLiteral("\u0915\u094D\u200D\u0937"), QStringLiteral("\u0915\u094D\u200D\u0937")},
    {"non-joiner at an Arabic word's end deleted", QStringLiteral("\u0645\u06CC\u200C \u0645\u06CC\u200C"),
     QStringLiteral("\u0645\u06CC \u0645\u06CC")},
    {"non-joiner between Latin letters deleted", QStringLiteral("Auf\u200Clage"), QStringLiteral("Auflage")},
    {"joiner between emoji deleted", QStringLiteral("a\U0001F469\u200D\U0001F4BBb"), QStringLiteral("a  b")},

    // Symbols and numbers.
    {"emoji with a skin tone and a variation selector", QStringLiteral("ok\U0001F44D\U0001F3FDok \u2764\uFE0F"),
     QStringLiteral("ok  ok  ")},
    {"keycap", QStringLiteral("x1\uFE0F\u20E3"), QStringLiteral("x1 ")},
    {"emoji only", QStringLiteral("\U0001F600\U0001F602"), QStringLiteral("  ")},
    {"currency and mathematical symbols", QStringLiteral("x\u00A3y\u221Ez\u20ACw"), QStringLiteral("x y z w")},
    {"superscripts and fractions", QStringLiteral("x\u00B2y\u00BDz"), QStringLiteral("x y z")},
    {"digits of other scripts", QStringLiteral("\u0661\u0662abc\u0967"), QStringLiteral("  abc ")},
    {"replacement character", QStringLiteral("a\uFFFDb"), QStringLiteral("a b")},

    // Addresses.
    {"web address", QStringLiteral("Siehe https://example.com/a?b=1&c=2#top jetzt"),
     QStringLiteral("Siehe   jetzt")},
    {"web address in parentheses", QStringLiteral("(http://x.org) wort"), QStringLiteral("(  wort")},
    {"address without a scheme", QStringLiteral("auf WWW.Beispiel.de/seite lesen"), QStringLiteral("auf   lesen")},
    {"scheme without slashes stays", QStringLiteral("Hinweis:jetzt"), QStringLiteral("Hinweis:jetzt")},
    {"address ends at a letter outside ASCII", QStringLiteral("https://example.com/\u010Dl\u00E1nek"),
     QStringLiteral(" \u010Dl\u00E1nek")},
    {"e-mail address", QStringLiteral("Schreib an max.muster+x@mail.example.org. Danke"),
     QStringLiteral("Schreib an  . Danke")},
    {"at sign without a domain stays", QStringLiteral("foo@bar und"), QStringLiteral("foo@bar und")},
    {"mention", QStringLiteral("danke @anna_k! und @bob@social.example"), QStringLiteral("danke  ! und  ")},
    {"at sign alone stays", QStringLiteral("a @ b"), QStringLiteral("a @ b")},

    // Hashtags.
    {"hashtag keeps its word", QStringLiteral("#Sommer und #\u010Dau"), QStringLiteral("Sommer und \u010Dau")},
    {"number sign after a letter or before a digit stays", QStringLiteral("C# #1"), QStringLiteral("C# #1")},

    // Markup.
    {"HTML tags", QStringLiteral("<p>Guten <b class=\"x y\">Tag</b></p>"), QStringLiteral(" Guten  Tag  ")},
    {"declaration and comment", QStringLiteral("<?xml version=\"1.0\"?><!-- x -->Text"), QStringLiteral("  Text")},
    {"less-than sign in plain text stays", QStringLiteral("a < b, c<5"), QStringLiteral("a < b, c<5")},
    {"reference for a letter", QStringLiteral("Caf&eacute; &#233;t&#xE9; &Scaron;&alpha;"),
     QStringLiteral("Caf\u00E9 \u00E9t\u00E9 \u0160\u03B1")},
    {"reference for a combining mark composes", QStringLiteral("e&#769;"), QStringLiteral("\u00E9")},
    {"reference for anything else is a break", QStringLiteral("Tom&amp;Jerry&nbsp;x&#8212;y&foo;z&#0;w"),
     QStringLiteral("Tom Jerry x y z w")},
    {"reference for a soft hyphen is deleted", QStringLiteral("Silben&shy;trennung"), QStringLiteral("Silbentrennung")},
    {"ampersand without a reference stays", QStringLiteral("Tom & Jerry &x y"), QStringLiteral("Tom & Jerry &x y")},
};

// Every way of giving the text in pieces: each cut into two, and a unit at a time.
std::vector<std::vector<QStringView>> PiecesOf(const QString &text)
{
    std::vector<std::vector<QStringView>> ways;
    for (qsizetype cut = 0; cut <= text.size(); ++cut)
        ways.push_back({QStringView(text).first(cut), QStringView(text).sliced(cut)});
    std::vector<QStringView> units;
    for (qsizetype i = 0; i < text.size(); ++i)
        units.push_back(QStringView(text).sliced(i, 1));
    ways.push_back(units);
    return ways;
}

QString CleanInPieces(const std::vector<QStringView> &pieces, TextCleaner &cleaner)
{
    QString out;
    for (const QStringView piece : pieces)
        cleaner.add(piece, out);
    cleaner.finish(out);
    return out;
}

class Cleaning : public testing::TestWithParam<CleaningCase> {};

TEST_P(Cleaning, GivesTheTextAsCounted)
{
    const CleaningCase &c = GetParam();
    EXPECT_EQ(CleanText(c.text), c.expected);
    QString buffer;
    EXPECT_EQ(CleanText(c.text, buffer), c.expected);
}

// With offsets, as without them, the offsets ascending (a letter written for
// a character reference once came before the units kept ahead of it), and a
// unit that comes from one unit of the text is that unit.
TEST_P(Cleaning, GivesTheTextWithWhereEachUnitComesFrom)
{
    const CleaningCase &c = GetParam();
    QString buffer;
    std::vector<qsizetype> offsets;
    const QStringView cleaned = CleanText(c.text, buffer, offsets);
    EXPECT_EQ(cleaned, c.expected);
    if (offsets.empty())
        return;  // given back as it stands
    ASSERT_EQ(offsets.size(), size_t(cleaned.size()) + 1);
    EXPECT_EQ(offsets.back(), c.text.size());
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    for (qsizetype k = 0; k < cleaned.size(); ++k) {
        const qsizetype from = offsets[size_t(k)];
        ASSERT_LT(from, c.text.size()) << k;
        if (cleaned[k] != u' ' && offsets[size_t(k) + 1] == from + 1)
            EXPECT_EQ(cleaned[k], c.text[from]) << k;
    }
}

TEST_P(Cleaning, GivesTheSameHoweverTheTextIsCut)
{
    const CleaningCase &c = GetParam();
    TextCleaner cleaner;  // one for all: each finish leaves it ready for the next text
    for (const std::vector<QStringView> &pieces : PiecesOf(c.text))
        ASSERT_EQ(CleanInPieces(pieces, cleaner), c.expected) << pieces.size() << " pieces, " << pieces.front().size();
}

INSTANTIATE_TEST_SUITE_P(TextCleaning, Cleaning, testing::ValuesIn(CleaningCases), CaseName());

// Plain text is given back as it is, not copied.
TEST(TextCleaning, PlainTextIsGivenBackItself)
{
    const QString text = QStringLiteral("Jeder hat das Recht auf Bildung. Ка\u0301ждый? Kaz\u030Cdy\u0301");
    QString buffer;
    const QStringView plain = QStringView(text).first(text.indexOf(u'\u0301') - 2);
    EXPECT_EQ(CleanText(plain, buffer).data(), plain.data());
    EXPECT_NE(CleanText(text, buffer).data(), text.data());
}

// Random mixes of every kind of noise, cut at random: the whole text's quick
// look and the scan of the pieces agree.
TEST(TextCleaning, RandomMixesCleanAlikeWholeAndInPieces)
{
    const QString fragments[] = {
        QStringLiteral("Ab"), QStringLiteral(" "), QStringLiteral("www"), QStringLiteral("."), QStringLiteral(":"),
        QStringLiteral("//"), QStringLiteral("http"), QStringLiteral("@"), QStringLiteral("#"), QStringLiteral("&"),
        QStringLiteral("eacute;"), QStringLiteral("#x301;"), QStringLiteral("<"), QStringLiteral(">"),
        QStringLiteral("e\u0301"), QStringLiteral("\u0302"), QStringLiteral("\u200C"), QStringLiteral("\u200D"),
        QStringLiteral("\u0645"), QStringLiteral("\u094D"), QStringLiteral("\u0915"), QStringLiteral("\u00AD"),
        QStringLiteral("\U0001F600"), QStringLiteral("9"), QStringLiteral("\u0663"), QStringLiteral("\u1100"),
        QStringLiteral("\u1161"), QStringLiteral("\r\n"), QStringLiteral("\u010D"), QStringLiteral("x.org"),
        QStringLiteral("\t"), QStringLiteral("<a "), QStringLiteral("b>"),
    };
    std::mt19937 random(21);
    TextCleaner cleaner;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int n = int(random() % 40); n > 0; --n)
            text += fragments[random() % std::size(fragments)];
        std::vector<QStringView> pieces;
        for (qsizetype start = 0; start < text.size();) {
            const qsizetype end = std::min<qsizetype>(text.size(), start + 1 + qsizetype(random() % 7));
            pieces.push_back(QStringView(text).sliced(start, end - start));
            start = end;
        }
        ASSERT_EQ(CleanInPieces(pieces, cleaner), CleanText(text)) << text.toStdString();
        const qsizetype cut = LastCleanCut(text);
        ASSERT_EQ(CleanText(QStringView(text).first(cut)) + CleanText(QStringView(text).sliced(cut)), CleanText(text))
            << cut << ' ' << text.toStdString();
    }
}

// Long decomposed text is brought to NFC a stretch at a time: whatever falls
// at a stretch's end (a run of marks, Hangul jamo, a surrogate pair), the
// text comes out as NFC of the whole would give it.
TEST(TextCleaning, LongDecomposedTextIsNfcOfTheWhole)
{
    const QString fragments[] = {
        QStringLiteral("e"), QStringLiteral("\u0301"), QStringLiteral("\u0323\u0302"), QStringLiteral(" "),
        QStringLiteral("\u1100"), QStringLiteral("\u1161"), QStringLiteral("\u11A8"), QStringLiteral("\u0915\u093C"),
        QStringLiteral("\U00010400"), QStringLiteral("\U00010428"), QStringLiteral("\u0627\u0653"), QStringLiteral("Ku"),
        QStringLiteral("\u030C"), QStringLiteral("\u0302\u0302\u0302\u0302\u0302\u0302\u0302\u0302"),
    };
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        QString text;
        while (text.size() < 3000)
            text += fragments[random() % std::size(fragments)];
        ASSERT_EQ(CleanText(text), text.normalized(QString::NormalizationForm_C)) << round;
        TextCleaner cleaner;
        ASSERT_EQ(CleanInPieces({QStringView(text).first(1500), QStringView(text).sliced(1500)}, cleaner),
                  text.normalized(QString::NormalizationForm_C))
            << round;
    }
}

// A tag or an address longer than the scan looks for is not held back for
// ever: a piece's text comes out while the rest of it is still to come.
TEST(TextCleaning, HoldsBackOnlyWhatIsStillOpen)
{
    TextCleaner cleaner;
    QString out;
    cleaner.add(QStringLiteral("Guten Tag <a href=\"x"), out);
    EXPECT_EQ(out, QStringLiteral("Guten Tag"));
    cleaner.add(QString(3000, u'y'), out);
    EXPECT_EQ(out, QStringLiteral("Guten Tag <a href=\"x") + QString(3000 - 1, u'y'));
    cleaner.finish(out);
    EXPECT_EQ(out, QStringLiteral("Guten Tag <a href=\"x") + QString(3000, u'y'));
}

// The cleaning reads the flags the build worked out: they must be those the
// Qt it runs with gives, unit for unit.
TEST(UnitFlags, TheBuiltTableIsTheRunningQtsOwn)
{
    ASSERT_EQ(textunits::BuiltUnicodeVersion(), int(QChar::currentUnicodeVersion()));
    const textunits::UnitFlagTable made = textunits::MakeUnitFlags();
    const textunits::UnitFlagTable &built = textunits::BuiltUnitFlags();
    for (size_t u = 0; u < made.size(); ++u)
        ASSERT_EQ(built[u], made[u]) << "unit " << std::hex << u;
    EXPECT_EQ(&textunits::UnitFlags(), &built);
}

}  // namespace
}  // namespace quendra
