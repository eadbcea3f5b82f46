/*
 * Tests how the script of a text decides which languages may answer it. The lower tests check the
 * ISO 15924 codes, the main script found from n-gram counts, and the scripts a language's counts
 * make it count as written in. The others refresh an Identifier with a database, a locale and a
 * method, then read the codes, the reason for no answer and the script from its results. The
 * starter database is loaded on first use and shared without being changed; the test of untrained
 * languages builds its own.
 */
#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/profile.h"
#include "core/statistics/scripts.h"
#include "core/statistics/segments.h"
#include "core/statistics/words.h"

#include "addlanguage.h"
#include "casename.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include <vector>

namespace quendra {
namespace {

TEST(Scripts, EveryScriptHasItsOwnIso15924Code)
{
    const std::pair<QChar::Script, const char *> known[] = {
        {QChar::Script_Latin, "Latn"},    {QChar::Script_Cyrillic, "Cyrl"}, {QChar::Script_Greek, "Grek"},
        {QChar::Script_Han, "Hani"},      {QChar::Script_Arabic, "Arab"},   {QChar::Script_Devanagari, "Deva"},
        {QChar::Script_Hiragana, "Hira"}, {QChar::Script_Katakana, "Kana"}, {QChar::Script_Hangul, "Hang"},
        {QChar::Script_Ethiopic, "Ethi"}, {QChar::Script_Common, "Zyyy"},   {QChar::Script_Inherited, "Zinh"},
        {QChar::Script_Unknown, "Zzzz"},  {QChar::Script_Miao, "Plrd"},     {QChar::Script_Vithkuqi, "Vith"},
    };
    for (const auto &[script, code] : known)
        EXPECT_EQ(Iso15924Code(script), QLatin1StringView(code)) << code;
    QSet<QString> seen;
    // Goes through the whole enum, so a script added by a newer Qt is checked as well.
    for (int script = 0; script < QChar::ScriptCount; ++script) {
        const QString code = Iso15924Code(QChar::Script(script));
        EXPECT_EQ(code.size(), 4) << script;
        EXPECT_TRUE(code[0].isUpper() && code.mid(1).toLower() == code.mid(1)) << script;
        // A script that fell back to "Zzzz" for want of a code of its own would collide here with
        // Script_Unknown.
        EXPECT_FALSE(seen.contains(code)) << qPrintable(code);
        seen.insert(code);
    }
    // The first value past the enum gets the code of an unknown script.
    EXPECT_EQ(Iso15924Code(QChar::Script(QChar::ScriptCount)), QLatin1StringView("Zzzz"));
}

// Returns the n-grams of every length in the order the counter gives them out, which the test of
// MainScript() relies on.
std::vector<NGramCount> CountsOf(const QString &text)
{
    NGramCounter counter;
    NGramCounts counts;
    CountTextNGrams(text, counter, counts);
    return counts.ngrams;
}

struct MainScriptCase : NamedCase {
    QString text;
    QChar::Script script;
};

// Only letters of real scripts vote; marks are Inherited and emoji Common. "Привет, Paris" is six
// Cyrillic letters against five Latin ones. In a tie the script with the lower number in
// QChar::Script wins: "жж ab" is two against two and gives Latin, and the Japanese sentence has
// five kanji and five hiragana, with Hiragana numbered before Han. Without a voting letter the
// answer is Common.
const MainScriptCase MainScriptCases[] = {
    {"Latin", QStringLiteral("Dobrý den"), QChar::Script_Latin},
    {"a Latin name in Cyrillic text", QStringLiteral("Привет, Paris"), QChar::Script_Cyrillic},
    {"marks and emoji leave the letters alone", QStringLiteral("e\u0301\u0301\u0301 \U0001F600\U0001F600 ж"),
     QChar::Script_Latin},
    {"as many of each: the script Qt numbers first", QStringLiteral("жж ab"), QChar::Script_Latin},
    {"Japanese in kana and kanji", QStringLiteral("明日は東京へ行きます"), QChar::Script_Hiragana},
    {"outside the Basic Multilingual Plane", QStringLiteral("\U00020000\U00020001"), QChar::Script_Han},
    {"emoji only", QStringLiteral("\U0001F600 \u2764\uFE0F"), QChar::Script_Common},
    {"no letters", QStringLiteral("12, 34!"), QChar::Script_Common},
};

class MainScriptOf : public testing::TestWithParam<MainScriptCase> {};

TEST_P(MainScriptOf, IsTheScriptOfMostLetters)
{
    const std::vector<NGramCount> counts = CountsOf(GetParam().text);
    EXPECT_EQ(MainScript(counts), GetParam().script);
    // A count gives out its 1-grams first, so the others need not be read.
    EXPECT_EQ(MainScript(counts, true), GetParam().script);
    // Reversed, the 1-grams come last. Without the flag the result must not depend on the order,
    // not even in a tie.
    std::vector<NGramCount> reversed(counts.rbegin(), counts.rend());
    EXPECT_EQ(MainScript(reversed), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MainScriptOf, testing::ValuesIn(MainScriptCases), CaseName());

// Every character of the blocks the script is told of without Qt's table,
// and around them, alone: the script Qt gives it.
TEST(Scripts, TheScriptOfOneCharacterIsQts)
{
    // The range ends with U+06FF, the last character of the Arabic block.
    for (char32_t c = 0; c < 0x700; ++c) {
        const QChar::Script qt = QChar::script(c);
        // A character without a real script, such as a digit, gives Common, as a text without
        // letters does.
        const QChar::Script expected = IsRealScript(qt) ? qt : QChar::Script_Common;
        // An assertion, so that a wrong table stops at its first character instead of reporting up
        // to 1792 of them.
        ASSERT_EQ(MainScript({NGramCount{PackKey(c), 1}}), expected) << "U+" << std::hex << quint32(c);
    }
}

// A script counts for a language from LeastScriptShare of its letters on.
TEST(Scripts, AFewForeignLettersDoNotMakeALanguageOfTheirScript)
{
    // Counts for a language with the given numbers of Latin and Cyrillic letters. The 2-gram and
    // the combining mark, 1000 each, must count neither as letters nor in the total: if they did,
    // 2 Cyrillic letters would be 2 of 2100 rather than 2 of 100, and the second case below would
    // fail.
    const auto scriptsOf = [](int latin, int cyrillic) {
        const std::vector<NGramKey> keys = {PackKey(U'a'), PackKey(U'ж'), PackKey(U'_', U'a'), PackKey(U'\u0301')};
        const std::vector<qint32> counts = {latin, cyrillic, 1000, 1000};
        return ScriptsOfCounts(keys, counts);
    };
    // One letter in a hundred is too few and two are enough, so the least share lies above 1 and
    // at most at 2 percent.
    const ScriptSet few = scriptsOf(99, 1);
    EXPECT_TRUE(few.test(QChar::Script_Latin));
    EXPECT_FALSE(few.test(QChar::Script_Cyrillic));
    EXPECT_EQ(few.count(), 1u);
    const ScriptSet both = scriptsOf(98, 2);
    EXPECT_TRUE(both.test(QChar::Script_Latin));
    EXPECT_TRUE(both.test(QChar::Script_Cyrillic));
    EXPECT_EQ(both.count(), 2u);
    // Without letters there is no share to work out, and the language has no script.
    EXPECT_TRUE(scriptsOf(0, 0).none());
}

// The database is built by the first call and never deleted, so the reference stays valid until
// the process ends. It is shared by the tests and const, so none of them can change it for the
// next.
const LanguageDatabase &Starter()
{
    static const LanguageDatabase *database = [] {
        auto *loaded = new LanguageDatabase;
        loaded->readFile(QStringLiteral(QUENDRA_STARTER_DATABASE));
        return loaded;
    }();
    return *database;
}

// Has to list exactly the starter languages ranked for a Cyrillic text, since the test below
// compares it with the answer as a set.
const char *const CyrillicLanguages[] = {"rus", "srp", "blg", "mkj", "ukr", "ruw"};

// Only the languages of the text's script are ranked, with either method;
// a script no language uses gives none, named.
TEST(Scripts, OnlyLanguagesOfTheTextsScriptAreRanked)
{
    // Makes sure the starter database was really loaded before its languages are counted on.
    ASSERT_GE(Starter().languageCount(), 40);
    const QSet<QString> cyrillic(std::begin(CyrillicLanguages), std::end(CyrillicLanguages));
    for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
        SCOPED_TRACE(method == RankingMethod::Distance ? "distance" : "likelihood");
        Identifier identifier;
        identifier.refresh(Starter(), English, method);

        // The Serbian of a text that names a Latin place is still Cyrillic.
        const Identification serbian = identifier.rank(u"Добар дан, идемо сутра у Paris возом.");
        EXPECT_EQ(serbian.script, QStringLiteral("Cyrl"));
        // Compared as sets, because the order of the ranking is not the point here.
        EXPECT_EQ(QSet<QString>(serbian.codes.begin(), serbian.codes.end()), cyrillic);

        const Identification english = identifier.rank(u"The weather is fine today, isn't it?");
        EXPECT_EQ(english.script, QStringLiteral("Latn"));
        // The 7 are the six Cyrillic languages and Greek. A starter language added in another
        // script than Latin changes this number, and a Cyrillic one the list above too.
        EXPECT_EQ(english.codes.size(), size_t(Starter().languageCount()) - 7);
        for (const QString &code : english.codes)
            EXPECT_FALSE(cyrillic.contains(code) || code == QStringLiteral("grk")) << qPrintable(code);

        const Identification greek = identifier.rank(u"Καλημέρα, τι κάνεις;");
        EXPECT_EQ(greek.codes, std::vector<QString>({QStringLiteral("grk")}));

        for (const auto &[text, script] : {std::pair{u"今天天气很好，我们去公园散步吧。", "Hani"},
                                          std::pair{u"صباح الخير، كيف حالك اليوم؟", "Arab"},
                                          std::pair{u"नमस्ते, आप कैसे हैं?", "Deva"}}) {
            // Despite its name this holds the answer for each of the three texts, not only the one
            // in Han.
            const Identification han = identifier.rank(text);
            EXPECT_EQ(han.noAnswer, NoAnswer::Script) << script;
            EXPECT_EQ(han.script, QLatin1StringView(script));
            EXPECT_TRUE(han.codes.empty());
            // The reason is a C string, so its characters are compared and not its address.
            EXPECT_STREQ(NoAnswerReason(han.noAnswer), "script");
        }
    }
}

// Every line of the unknown-language sentences in a script no starter
// language uses is answered for its script, named as the file names it.
TEST(Scripts, EveryLineInAScriptNoLanguageUsesIsNamed)
{
    QFile file(QStringLiteral(QUENDRA_TEST_DATA "/unknown-language-sentences.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Identifier identifier;
    identifier.refresh(Starter(), English, RankingMethod::Likelihood);
    int lines = 0;
    QStringList misses;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Three fields separated by tabs: the second is the script's code and the third the text.
        // The first is not used here.
        const QStringList fields = line.split(u'\t');
        // This also passes over the empty string that split() gives after the last line end.
        if (line.startsWith(u'#') || fields.size() != 3)
            continue;
        // Starter languages are written in these two scripts, so such a line is not turned away
        // for its script. A line marked Grek would count as a miss below, because the starter
        // database has Greek.
        if (fields[1] == QStringLiteral("Latn") || fields[1] == QStringLiteral("Cyrl"))
            continue;
        ++lines;
        const Identification identification = identifier.rank(fields[2]);
        // Misses are collected, so one run shows all of them.
        if (identification.noAnswer != NoAnswer::Script || identification.script != fields[1])
            misses << fields[1] + QStringLiteral(" taken as ") + identification.script + u' '
                          + QString::fromLatin1(NoAnswerReason(identification.noAnswer)) + u' ' + fields[2];
    }
    // Guards against a file whose lines were all skipped, which would leave no misses either.
    EXPECT_GE(lines, 50);
    EXPECT_TRUE(misses.isEmpty()) << qPrintable(misses.join(u'\n'));
}

// A language added and not trained yet is never an answer, nor an alternative.
TEST(Scripts, ALanguageNotTrainedIsNeverRanked)
{
    LanguageDatabase database;
    // The language gets no profile. While it is the only one, even a text with letters has nothing
    // to be compared with.
    AddLanguage(database, "new", std::nullopt);
    for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
        Identifier identifier;
        identifier.refresh(database, English, method);
        EXPECT_EQ(identifier.rank(u"hello").noAnswer, NoAnswer::NoLanguage);
    }
    AddLanguage(database, "eng", BuildFrequencyProfile(SplitIntoWords("the house on the hill")));
    // The trained language now stands between two untrained ones, so passing over them is tested
    // on both sides of it.
    AddLanguage(database, "old", std::nullopt);
    for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
        SCOPED_TRACE(method == RankingMethod::Distance ? "distance" : "likelihood");
        Identifier identifier;
        identifier.refresh(database, English, method);
        for (const QString &text : {QString(), QStringLiteral("12 345"), QStringLiteral("\U0001F600\U0001F44D")}) {
            const Identification none = identifier.rank(text);
            // A text without letters gets this reason even though a trained language is there to
            // be ranked.
            EXPECT_EQ(none.noAnswer, NoAnswer::NoLetters) << text.toStdString();
            EXPECT_TRUE(none.codes.empty());
        }
        const Identification hill = identifier.rank(u"the hill");
        EXPECT_EQ(hill.codes, std::vector<QString>({QStringLiteral("eng")}));
        EXPECT_EQ(hill.noAnswer, NoAnswer::None);
    }
}

// With the likelihood method, a text unlike every stored language is
// "unknown"; texts of the stored languages are answered. The distance
// method cannot tell.
TEST(Scripts, TextsUnlikeEveryLanguageAreUnknownByLikelihood)
{
    // All are in Latin or Cyrillic letters, which starter languages use too. The script therefore
    // cannot turn them away, and only the comparison with the languages can.
    const QString unknown[] = {
        QStringLiteral("Jọ̀wọ́ sọ̀rọ̀ díẹ̀díẹ̀, mi ò gbọ́ ọ."),          // Yoruba
        QStringLiteral("Àwọn akẹ́kọ̀ọ́ ń kọ́ èdè Yorùbá."),            // Yoruba
        QStringLiteral("Dua të shkoj në treg nesër në mëngjes."),        // Albanian
        QStringLiteral("Көмегіңіз үшін көп рахмет."),                    // Kazakh
        QStringLiteral("Автобусны буудал хаана байгааг хэлж өгнө үү."),  // Mongolian
    };
    const QString known[] = {
        QStringLiteral("Where is the nearest station?"),
        QStringLiteral("Hättest du Lust, am Wochenende mit uns wandern zu gehen?"),
        QStringLiteral("Dobré ráno všem!"),
        QStringLiteral("Привет, как дела?"),
    };
    Identifier likelihood;
    likelihood.refresh(Starter(), English, RankingMethod::Likelihood);
    Identifier distance;
    distance.refresh(Starter(), English, RankingMethod::Distance);
    // The buffers and the result are used again for each text below, so a known text must not keep
    // anything from the unknown ones before it.
    Identifier::Buffers buffers;
    buffers.rules.alternatives = 2;
    Identification identification;
    for (const QString &text : unknown) {
        likelihood.rank(text, buffers, identification);
        EXPECT_EQ(identification.noAnswer, NoAnswer::Unknown) << text.toStdString();
        // Its closest languages are still the alternatives.
        EXPECT_EQ(identification.firstAlternative, 0u);
        EXPECT_EQ(identification.endAlternative, 2u);
        // The same text gets an answer by distance, which shows that the unknown above comes from
        // the method.
        EXPECT_TRUE(distance.rank(text).answered()) << text.toStdString();
    }
    for (const QString &text : known) {
        likelihood.rank(text, buffers, identification);
        EXPECT_EQ(identification.noAnswer, NoAnswer::None) << text.toStdString();
    }
}

// A brand or a name in another script is no evidence against the
// languages of the text's own script.
TEST(Scripts, ANameInAnotherScriptDoesNotMakeATextUnknown)
{
    // In the second text the name is 7 of 29 letters, nearly a quarter, so its n-grams would weigh
    // heavily if they were counted against Greek.
    const QString texts[] = {
        QStringLiteral("Η Lufthansa ανακοίνωσε νέες πτήσεις για την Αθήνα."),
        QStringLiteral("Η Ryanair ανακοίνωσε νέες πτήσεις"),
    };
    Identifier likelihood;
    likelihood.refresh(Starter(), English, RankingMethod::Likelihood);
    for (const QString &text : texts) {
        const Identification identification = likelihood.rank(text);
        EXPECT_EQ(identification.noAnswer, NoAnswer::None) << text.toStdString();
        // An assertion, because front() must not be called on an empty vector.
        ASSERT_FALSE(identification.codes.empty());
        EXPECT_EQ(identification.codes.front(), QStringLiteral("grk")) << text.toStdString();
    }
}

TEST(Scripts, AWordInAnotherScriptIsTakenOutWithAllItsNGrams)
{
    NGramCounts mixed = CountNGrams(SplitIntoWords(QStringLiteral("Αθήνα Lidl Κρήτη")));
    NGramCounts own;
    // True says that something was taken out and that the rest is in the last argument.
    ASSERT_TRUE(WithoutOtherScripts(mixed, QChar::Script_Greek, own));
    const NGramCounts alone = CountNGrams(SplitIntoWords(QStringLiteral("Αθήνα Κρήτη")));
    // The result has to equal a count of the text written without the word. The total shrinks too,
    // or the shares of the remaining n-grams would come out too small.
    EXPECT_EQ(own.corpusSize, alone.corpusSize);
    ASSERT_EQ(own.ngrams.size(), alone.ngrams.size());
    for (size_t i = 0; i < own.ngrams.size(); ++i) {
        // Compared index by index, so taking a word out must also leave the n-grams in the order a
        // fresh count gives.
        EXPECT_EQ(own.ngrams[i].key, alone.ngrams[i].key);
        EXPECT_EQ(own.ngrams[i].count, alone.ngrams[i].count);
    }
    // A text of one script has nothing to take out.
    EXPECT_FALSE(WithoutOtherScripts(alone, QChar::Script_Greek, own));
}

// A span in a script no language uses carries the reason and the script.
TEST(Scripts, SegmentsNameTheScriptOfTheirSpans)
{
    Identifier identifier;
    identifier.refresh(Starter(), English, RankingMethod::Likelihood);
    const std::vector<Segment> segments = identifier.segment(u"今天天气很好，我们去公园散步吧。");
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].code, QString::fromLatin1(UnknownLanguage));
    EXPECT_EQ(segments[0].noAnswer, NoAnswer::Script);
    EXPECT_EQ(segments[0].script, QStringLiteral("Hani"));
    // The likelihood method normally gives a confidence, but here no language was compared, so the
    // optional stays empty.
    EXPECT_FALSE(segments[0].confidence);
}

}  // namespace
}  // namespace quendra
