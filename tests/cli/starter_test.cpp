// The starter database that ships with the program: what its table promises,
// and the identification of everyday sentences in its main languages.
#include "cli/commands.h"

#include "core/database/languagedatabase.h"

#include "toolinprocess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <utility>

using namespace quendra;

namespace {

// Both paths are set by the build, so the tests do not depend on the folder they are started in.
const QString StarterPath = QStringLiteral(QUENDRA_STARTER_DATABASE);
const QString TablePath = QStringLiteral(QUENDRA_STARTER_LANGUAGES);

// The position of a field is its meaning: the test below reads them by index.
struct TableRow {
    QStringList fields;  // code, declaration, native, Czech, English, Esperanto
};

// Gives the rows in file order, without empty lines and comments. Empty fields are kept by
// split(), so a missing name does not shift the columns after it. When the file cannot be opened
// the result is empty, and the caller's check of the size stops the test.
std::vector<TableRow> ReadTable()
{
    QFile file(TablePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TablePath.toStdString();
    std::vector<TableRow> rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            rows.push_back({line.split('\t')});
    }
    return rows;
}

TEST(StarterDatabase, HoldsTheLanguagesOfItsTableTrainedAndNamed)
{
    LanguageDatabase starter;
    ASSERT_EQ(starter.LoadDatabase(StarterPath).outcome, LoadReport::Outcome::Loaded);
    const std::vector<TableRow> table = ReadTable();
    ASSERT_GE(table.size(), 30u);
    // Must hold before the loop, which uses the position of a language as index into the table.
    ASSERT_EQ(starter.languageCount(), int(table.size()));

    // The order is checked along with the contents: language number n of the database has to be
    // row n of the table.
    for (int position = 0; position < starter.languageCount(); ++position) {
        const QStringList &row = table[size_t(position)].fields;
        // Six fields are needed before row[5] may be read. The line number in the message counts
        // rows only, without comments and empty lines.
        ASSERT_EQ(row.size(), 6) << "table line " << position + 1;
        const std::string code = row[0].toStdString();
        EXPECT_EQ(starter.code(position), row[0]) << code;
        EXPECT_EQ(starter.nativeName(position), row[2]) << code;
        EXPECT_EQ(starter.foreignName(position, "czc"), row[3]) << code;
        EXPECT_EQ(starter.foreignName(position, "eng"), row[4]) << code;
        EXPECT_EQ(starter.foreignName(position, "esp"), row[5]) << code;
        // The four names from the third field on. Comparing them with the database is not enough,
        // since two empty names are equal too.
        for (const QString &name : row.mid(2))
            EXPECT_FALSE(name.isEmpty()) << code;
        const std::optional<FrequencyProfile> profile = starter.storedProfile(position);
        // ASSERT, because the profile is read through the optional in the next line.
        ASSERT_TRUE(profile) << code;
        EXPECT_GT(profile->corpusSize, 10000) << code;
    }
    // The codes the translation table knows.
    for (const char *code : {"eng", "ger", "spn", "frn", "itn", "por", "dut", "rus", "czc", "esp"})
        EXPECT_GE(starter.findLanguage(code), 0) << code;
}

// Two everyday sentences in each language, nothing from the texts the database
// learnt from: long enough for the method (see docs/accuracy.md) to be sure.
struct GoldSentence {
    // The database's own code, compared as it stands with the first field of the tool's answer.
    const char *code;
    const char *text;
};
// The two literals of an entry join into one string. It must hold no line break: the tests put one
// entry on each line and match the answers to the entries by position.
constexpr GoldSentence GoldSentences[] = {
    {"eng", "The weather was cold this morning, so we stayed at home and read books by the window. "
     "In the afternoon the sun came out and we went for a walk along the river with our friends."},
    {"ger", "Das Wetter war heute Morgen kalt, deshalb sind wir zu Hause geblieben und haben am Fenster gelesen. "
     "Am Nachmittag kam die Sonne heraus, und wir gingen mit unseren Freunden am Fluss spazieren."},
    {"spn", "Esta mañana hacía frío, así que nos quedamos en casa y leímos libros junto a la ventana. "
     "Por la tarde salió el sol y fuimos a pasear por la orilla del río con nuestros amigos."},
    {"frn", "Il faisait froid ce matin, alors nous sommes restés à la maison pour lire près de la fenêtre. "
     "L'après-midi, le soleil est sorti et nous sommes allés nous promener au bord de la rivière avec nos amis."},
    {"itn", "Stamattina faceva freddo, così siamo rimasti a casa a leggere libri vicino alla finestra. "
     "Nel pomeriggio è uscito il sole e siamo andati a fare una passeggiata lungo il fiume con i nostri amici."},
    {"por", "Esta manhã estava frio, por isso ficámos em casa a ler livros junto à janela. "
     "À tarde o sol apareceu e fomos passear ao longo do rio com os nossos amigos."},
    {"dut", "Het was vanochtend koud, dus zijn we thuisgebleven en hebben we bij het raam boeken gelezen. "
     "In de middag kwam de zon door en gingen we met onze vrienden langs de rivier wandelen."},
    {"rus", "Сегодня утром было холодно, поэтому мы остались дома и читали книги у окна. "
     "Днём выглянуло солнце, и мы пошли гулять с друзьями вдоль реки."},
    {"czc", "Dnes ráno byla zima, a tak jsme zůstali doma a četli knihy u okna. "
     "Odpoledne vyšlo slunce a šli jsme se s přáteli projít podél řeky."},
    {"esp", "Hodiaŭ matene estis malvarme, do ni restis hejme kaj legis librojn apud la fenestro. "
     "Posttagmeze la suno aperis, kaj ni promenis kun niaj amikoj laŭ la rivero."},
    {"pql", "Dziś rano było zimno, więc zostaliśmy w domu i czytaliśmy książki przy oknie. "
     "Po południu wyszło słońce i poszliśmy z przyjaciółmi na spacer wzdłuż rzeki."},
    {"hng", "Ma reggel hideg volt, ezért otthon maradtunk és könyveket olvastunk az ablak mellett. "
     "Délután kisütött a nap, és a barátainkkal sétáltunk egyet a folyó mentén."},
    {"fin", "Tänä aamuna oli kylmä, joten jäimme kotiin ja luimme kirjoja ikkunan ääressä. "
     "Iltapäivällä aurinko tuli esiin, ja lähdimme ystäviemme kanssa kävelylle joen rantaan."},
    {"grk", "Σήμερα το πρωί έκανε κρύο, οπότε μείναμε στο σπίτι και διαβάσαμε βιβλία δίπλα στο παράθυρο. "
     "Το απόγευμα βγήκε ο ήλιος και πήγαμε βόλτα με τους φίλους μας δίπλα στο ποτάμι."},
    {"trk", "Bu sabah hava soğuktu, bu yüzden evde kaldık ve pencerenin yanında kitap okuduk. "
     "Öğleden sonra güneş açtı ve arkadaşlarımızla nehir kenarında yürüyüşe çıktık."},
    {"swd", "Det var kallt i morse, så vi stannade hemma och läste böcker vid fönstret. "
     "På eftermiddagen kom solen fram och vi tog en promenad längs floden med våra vänner."},
};

// Languages whose spelling is so close that a text of two sentences may come out
// nearer to the other (docs/accuracy.md lists the confusions); there the right
// language must come second.
constexpr std::pair<const char *, const char *> CloseLanguages[] = {
    {"czc", "slo"}, {"spn", "gln"}, {"spn", "cln"}, {"spn", "por"}, {"por", "gln"},
    {"rus", "blg"}, {"rus", "mkj"}, {"dut", "afk"},
};

// The table names each pair once, so both orders are tried: ("slo", "czc") is close because
// {"czc", "slo"} is listed. Closeness does not carry over: "gln" and "cln" are each close to
// "spn", but not to each other.
bool AreClose(const QString &first, const QString &second)
{
    for (const auto &[one, other] : CloseLanguages) {
        if ((first == QLatin1String(one) && second == QLatin1String(other))
            || (first == QLatin1String(other) && second == QLatin1String(one)))
            return true;
    }
    return false;
}

// The answers of identify --lines over lines, closest first: "code\talternatives".
QStringList IdentifyLines(const QByteArray &lines, const QStringList &options)
{
    cli::ToolSetup setup;
    // Keeps the output the same whatever the language settings of the machine are.
    setup.locale = QLocale::c();
    // Runs the tool inside the test process with the lines as its input. The options are added
    // last, so each test chooses the method and the number of alternatives.
    const ToolRun run =
        RunToolInProcess(QStringList{"--db", StarterPath, "identify", "--lines"} + options, setup, lines);
    EXPECT_EQ(run.status, 0) << run.error.toStdString();
    QStringList answers = run.output.split('\n');
    // The output ends with a line break, so split() leaves an empty string at the end: "a\nb\n"
    // gives a, b and "". Without dropping it, the number of answers would not match the number of
    // lines.
    answers.removeLast();
    return answers;
}

// Sentences written for the project (tests/data/everyday-sentences.tsv),
// short and everyday, which the distance often gets wrong.
TEST(StarterDatabase, LikelihoodIsAheadOnEverydaySentences)
{
    QFile file(QStringLiteral(QUENDRA_EVERYDAY_SENTENCES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList codes;
    QStringList texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QStringList fields = line.split('\t');
        // Only lines with exactly four fields count, the code being the first and the sentence the
        // last. This also passes over the empty string after the last line break.
        if (line.startsWith('#') || fields.size() != 4)
            continue;
        codes << fields[0];
        texts << fields[3];
    }
    // The shares checked at the end mean little over a handful of sentences, and an empty file
    // would pass them.
    ASSERT_GE(texts.size(), 300);
    const QByteArray lines = texts.join('\n').toUtf8() + '\n';
    // Both methods get the same lines, and no alternatives, since only the first answer is
    // counted.
    const QStringList byDistance = IdentifyLines(lines, {"--method", "distance", "--alternatives", "0"});
    const QStringList byLikelihood = IdentifyLines(lines, {"--method", "likelihood", "--alternatives", "0"});
    // One answer for each sentence, as the loop below pairs them by index.
    ASSERT_EQ(byDistance.size(), texts.size());
    ASSERT_EQ(byLikelihood.size(), texts.size());
    qsizetype rightByDistance = 0;
    QStringList misses;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The comparison counts as 1 or 0. section() with 0, 0 takes the text before the first
        // tab, which is the code.
        rightByDistance += byDistance[i].section('\t', 0, 0) == codes[i];
        const QString answer = byLikelihood[i].section('\t', 0, 0);
        // Every miss is kept with its sentence, so that a failure shows which ones went wrong; the
        // number of right answers follows from the length of this list.
        if (answer != codes[i])
            misses << QStringLiteral("%1 taken for %2: %3").arg(codes[i], answer, texts[i]);
    }
    const qsizetype rightByLikelihood = texts.size() - misses.size();
    // Far ahead of the distance, and right at least 85 % of the time.
    EXPECT_GE(rightByLikelihood, rightByDistance + texts.size() / 6) << rightByDistance << " by distance";
    // Multiplied out to stay in whole numbers: of 300 sentences 255 must be right, as 25500 is not
    // less than 300 times 85.
    EXPECT_GE(rightByLikelihood * 100, texts.size() * 85) << misses.join('\n').toStdString();
}

// The two sentences of each language are right first by likelihood, close
// languages or not.
TEST(StarterDatabase, LikelihoodIdentifiesGoldSentencesFirst)
{
    QByteArray lines;
    for (const GoldSentence &sentence : GoldSentences)
        lines += QByteArray(sentence.text) + '\n';
    // One alternative is asked for only to make the message of a miss more telling; the check
    // looks at the first code alone.
    const QStringList answers = IdentifyLines(lines, {"--method", "likelihood", "--alternatives", "1"});
    ASSERT_EQ(answers.size(), qsizetype(std::size(GoldSentences)));
    QStringList misses;
    for (size_t i = 0; i < std::size(GoldSentences); ++i) {
        // Stricter than the test by distance below: a close language in first place is a miss
        // here.
        if (answers[qsizetype(i)].section('\t', 0, 0) != QLatin1String(GoldSentences[i].code))
            misses << QStringLiteral("%1 answered %2: %3")
                          .arg(QString::fromLatin1(GoldSentences[i].code), answers[qsizetype(i)],
                               QString::fromUtf8(GoldSentences[i].text));
    }
    EXPECT_TRUE(misses.isEmpty()) << misses.join('\n').toStdString();
}

// Where the script changes: a Chinese sentence between Czech ones is a span
// of its own, a brand name in Latin letters inside Russian text is not.
TEST(StarterDatabase, SegmentsSplitWhereTheScriptChanges)
{
    // Two lines of input give four spans: the first line is cut at both ends of the Chinese
    // sentence, the second stays in one piece.
    const QStringList spans = IdentifyLines(
        "Dobrý den, jak se dnes máte? 今天天气很好，我们去公园散步吧。 Zítra pojedeme vlakem do Brna.\n"
        "Вчера я купил новый iPhone в магазине на углу, и он мне очень нравится.\n",
        {"--method", "likelihood", "--segments"});
    QStringList codes;
    // With --segments the code is the third field of an output line, not the first.
    for (const QString &span : spans)
        codes << span.section('\t', 2, 2);
    // The Chinese part must come out as "und", and the Czech parts on either side must not be
    // merged across it. A second code after "czc" for the last line would mean that the Latin word
    // had split the Russian text.
    EXPECT_EQ(codes, (QStringList{"czc", "und", "czc", "rus"})) << spans.join('\n').toStdString();
}

// Names no method, so it tests what a user gets by default.
TEST(StarterDatabase, IdentifiesEverydaySentences)
{
    QByteArray lines;
    for (const GoldSentence &sentence : GoldSentences)
        lines += QByteArray(sentence.text) + '\n';
    // One alternative is needed here, because a close language in first place is forgiven only
    // when the right one comes second.
    const QStringList answers = IdentifyLines(lines, {"--alternatives", "1"});
    ASSERT_EQ(answers.size(), qsizetype(std::size(GoldSentences)));
    QStringList misses;
    for (size_t i = 0; i < std::size(GoldSentences); ++i) {
        const QString code = QString::fromLatin1(GoldSentences[i].code);
        const QString closest = answers[qsizetype(i)].section('\t', 0, 0);
        const QString second = answers[qsizetype(i)].section('\t', 1, 1);
        // For a Czech text, "slo" followed by "czc" passes, as the two are listed as close. "slo"
        // followed by "pql" is a miss, and so is "pql" followed by "czc", since that pair is not
        // in the list.
        if (closest != code && !(AreClose(closest, code) && second == code))
            misses << QStringLiteral("%1 taken for %2 (then %3): %4")
                          .arg(code, closest, second, QString::fromUtf8(GoldSentences[i].text));
    }
    EXPECT_TRUE(misses.isEmpty()) << misses.join('\n').toStdString();
}

}  // namespace
