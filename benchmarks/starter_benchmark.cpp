// Identification against the starter database that ships with the program:
// the ranking of a 1,000-character text, and of the one-sentence texts that
// `quendra-cli identify --lines` gets; the ranking with one identifier and
// buffers kept (the names say "shared cache", as they did before the
// identifier, so that figures stay comparable), as the tool does it, of texts
// of 20 to 1,000 characters against the 23 and the 42 starter languages; and
// the first refresh, which fills the stored index.
#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/segments.h"
#include "core/text/textcleaning.h"

#include "starterdatabase.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quendra;

// About a thousand characters of ordinary prose in each language.
const QString EnglishText = QStringLiteral(
    "The old harbour town wakes up slowly in winter. Before the first buses arrive, the baker on the corner "
    "has already sold most of his bread to fishermen who drink their coffee standing, talking about the wind "
    "and the price of diesel. Later the children run past the closed souvenir shops on their way to school, "
    "and the café owner puts two tables outside although nobody will sit there until spring. In the library "
    "a retired teacher reads the newspapers of three countries every morning and writes short letters to the "
    "editors, most of which are never printed. The ferry leaves at ten and comes back at four, carrying a few "
    "tourists, a van with groceries and sometimes a doctor who visits the islands. When the light fades early "
    "in the afternoon, the windows of the houses along the quay turn yellow one after another, and the smell "
    "of smoke and fried fish drifts over the water. People here say that the town has not changed in fifty "
    "years, but they say it with some pride and a little sadness.");
const QString CzechText = QStringLiteral(
    "Staré přístavní město se v zimě probouzí pomalu. Než přijedou první autobusy, pekař na rohu už prodal "
    "většinu chleba rybářům, kteří pijí kávu vestoje a mluví o větru a o ceně nafty. Později kolem zavřených "
    "obchodů se suvenýry běží děti do školy a majitel kavárny postaví ven dva stolky, ačkoli si k nim až do "
    "jara nikdo nesedne. V knihovně čte každé ráno učitel na odpočinku noviny tří zemí a píše krátké dopisy "
    "redakcím, z nichž většina nikdy nevyjde. Trajekt odplouvá v deset a vrací se ve čtyři, veze několik "
    "turistů, dodávku s potravinami a někdy lékaře, který navštěvuje ostrovy. Když odpoledne brzy zhasíná "
    "světlo, okna domů podél nábřeží jedno po druhém zežloutnou a nad vodou se line vůně kouře a smažených "
    "ryb. Lidé tady říkají, že se město za padesát let nezměnilo, ale říkají to s jistou hrdostí a trochou "
    "smutku, jako by se báli, že jednou přijde den, kdy se změní všechno najednou a nikdo to nepozná. "
    "Turisté, kteří sem jezdí v létě, by to zimní město asi vůbec nepoznali.");
const QString Sentence = QStringLiteral("Every morning the ferry leaves the harbour with a few tourists on board.");

void RankAgainstStarter(benchmark::State &state, const QString &text)
{
    const LanguageDatabase &database = StarterDatabase();
    Identifier identifier;
    identifier.refresh(database, QLocale::system(), RankingMethod::Distance);  // once per run of the tool
    for (auto _ : state) {
        // As the identification screen ranks: refreshed first, which then reads nothing.
        identifier.refresh(database, QLocale::system(), RankingMethod::Distance);
        Identification ranking = identifier.rank(text);
        benchmark::DoNotOptimize(ranking);
    }
    state.counters["characters"] = double(text.size());
    state.counters["languages"] = database.languageCount();
    state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RankThousandCharactersEnglish(benchmark::State &state) { RankAgainstStarter(state, EnglishText); }
void BM_RankThousandCharactersCzech(benchmark::State &state) { RankAgainstStarter(state, CzechText); }
void BM_RankSentence(benchmark::State &state) { RankAgainstStarter(state, Sentence); }

// Target: at most 0.5 ms for a 1,000-character text on one core.
BENCHMARK(BM_RankThousandCharactersEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RankThousandCharactersCzech)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RankSentence)->Unit(benchmark::kMicrosecond);

// About 10,000 characters of a mixed text, as `quendra-cli identify
// --segments` would get one: the everyday sentences of the test data (written
// for the project, at least 30 in each starter language), each language's in
// a block of its own, the blocks in the file's order, up to the sentence that
// reaches 10,000 characters; with the sentences typed with noise (addresses,
// prices, emoji), which cleaning takes out, or without them. No sentence
// repeats, so neither side finds its n-grams and words already seen. Its
// plain identification, and its segments by both methods (buffers kept).
// Target: the segments within 5 times the plain identification of the same
// method.
QString MixedText(bool noisy)
{
    const QString path = QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath())
                             .filePath(QStringLiteral("../tests/data/everyday-sentences.tsv"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "the everyday sentences %s could not be read\n", qPrintable(path));
        std::abort();
    }
    // The file holds each language's sentences together.
    QString mixed;
    for (const QString &row : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList fields = row.split(u'\t');
        if (row.startsWith(u'#') || fields.size() < 4 || (!noisy && fields[2].endsWith(u"+noisy")))
            continue;
        // As a writer would end each: a capital first, a stop last.
        QString sentence = fields[3].trimmed();
        if (sentence.isEmpty())
            continue;
        sentence[0] = sentence[0].toUpper();
        if (!sentence.endsWith(u'.') && !sentence.endsWith(u'!') && !sentence.endsWith(u'?'))
            sentence += u'.';
        if (!mixed.isEmpty())
            mixed += u' ';
        mixed += sentence;
        if (mixed.size() >= 10'000)
            return mixed;
    }
    fprintf(stderr, "the everyday sentences give only %lld characters\n", qlonglong(mixed.size()));
    std::abort();
}

const QString &TenThousandMixed(const benchmark::State &state)
{
    static const QString noisy = MixedText(true);
    static const QString clean = MixedText(false);
    return state.range(1) == 1 ? noisy : clean;
}

RankingMethod MethodOf(const benchmark::State &state)
{
    return state.range(0) == 1 ? RankingMethod::Likelihood : RankingMethod::Distance;
}

void BM_RankTenThousandMixed(benchmark::State &state)
{
    const LanguageDatabase &database = StarterDatabase();
    const QString &text = TenThousandMixed(state);
    Identifier identifier;
    identifier.refresh(database, QLocale::system(), MethodOf(state));
    Identifier::Buffers buffers;
    Identification ranking;
    for (auto _ : state) {
        identifier.rank(text, buffers, ranking);
        benchmark::DoNotOptimize(ranking);
    }
    state.counters["characters"] = double(text.size());
}

void BM_SegmentTenThousandMixed(benchmark::State &state)
{
    const LanguageDatabase &database = StarterDatabase();
    const QString &text = TenThousandMixed(state);
    Identifier identifier;
    identifier.refresh(database, QLocale::system(), MethodOf(state));
    SegmentBuffers buffers;
    std::vector<Segment> segments;
    for (auto _ : state) {
        identifier.segment(text, buffers, segments);
        benchmark::DoNotOptimize(segments);
    }
    state.counters["characters"] = double(text.size());
    state.counters["spans"] = double(segments.size());
}

BENCHMARK(BM_RankTenThousandMixed)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"likelihood", "noisy"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentTenThousandMixed)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"likelihood", "noisy"})
    ->Unit(benchmark::kMicrosecond);

// The first count languages of the starter database, as training them anew
// would store them.
const LanguageDatabase &StarterLanguages(int count)
{
    static std::vector<std::unique_ptr<LanguageDatabase>> databases;
    for (const auto &database : databases) {
        if (database->languageCount() == count)
            return *database;
    }
    const LanguageDatabase &starter = StarterDatabase();
    auto database = std::make_unique<LanguageDatabase>();
    for (int position = 0; position < count; ++position) {
        const QString code = starter.code(position).value_or(QString());
        database->appendLanguage({code, starter.nativeName(position), code, code, code});
        database->mergeIntoStoredProfile(position, *starter.storedProfile(position));
    }
    databases.push_back(std::move(database));
    return *databases.back();
}

// Snippets of about characters each, cut at words from the two texts at
// several places, so that one run sees different n-grams.
std::vector<QString> Snippets(qsizetype characters)
{
    std::vector<QString> snippets;
    for (const QString *text : {&EnglishText, &CzechText}) {
        for (qsizetype start = 0; start < text->size() && snippets.size() < 16; start = text->indexOf(u' ', start + 60) + 1) {
            if (start <= 0 && !snippets.empty())
                break;
            snippets.push_back(QString(*text + u' ' + *text).mid(start, characters));
        }
    }
    return snippets;
}

// Arguments: languages, characters per text.
void BM_RankOverSharedCache(benchmark::State &state)
{
    const LanguageDatabase &database = StarterLanguages(int(state.range(0)));
    const std::vector<QString> snippets = Snippets(state.range(1));
    Identifier identifier;
    identifier.refresh(database, QLocale::system(), RankingMethod::Distance);
    Identifier::Buffers buffers;
    Identification ranking;
    size_t next = 0;
    for (auto _ : state) {
        identifier.rank(snippets[next], buffers, ranking);
        benchmark::DoNotOptimize(ranking);
        next = next + 1 == snippets.size() ? 0 : next + 1;
    }
    state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RankOverSharedCache)
    ->ArgsProduct({{23, 42}, {20, 50, 100, 200, 1'000}})
    ->ArgNames({"languages", "characters"})
    ->Unit(benchmark::kMicrosecond);

// The first refresh reads every stored profile into the index, and for the
// likelihood method derives its gains. Target: under 10 ms for the 42
// starter languages.
void BM_FillCache(benchmark::State &state)
{
    const LanguageDatabase &database = StarterLanguages(int(state.range(0)));
    const RankingMethod method = state.range(1) == 1 ? RankingMethod::Likelihood : RankingMethod::Distance;
    for (auto _ : state) {
        Identifier identifier;
        identifier.refresh(database, QLocale::system(), method);
        benchmark::DoNotOptimize(identifier);
    }
}
BENCHMARK(BM_FillCache)
    ->ArgsProduct({{23, 42}, {0, 1}})
    ->ArgNames({"languages", "method"})
    ->Unit(benchmark::kMillisecond);

// Both methods side by side on texts of the starter languages, as
// `quendra-cli identify --lines` ranks: one identifier, buffers kept. The
// likelihood method should be no slower than the distance.
void BM_RankStarterByMethod(benchmark::State &state)
{
    const LanguageDatabase &database = StarterDatabase();
    const RankingMethod method = state.range(0) == 1 ? RankingMethod::Likelihood : RankingMethod::Distance;
    const QString &text = state.range(1) == 0 ? Sentence : EnglishText;
    Identifier identifier;
    identifier.refresh(database, QLocale::system(), method);
    Identifier::Buffers buffers;
    Identification ranking;
    for (auto _ : state) {
        identifier.rank(text, buffers, ranking);
        benchmark::DoNotOptimize(ranking);
    }
    state.SetLabel(std::string(ScorerOf(method).settingWord));
    state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RankStarterByMethod)
    ->ArgNames({"method", "long"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// Texts of about 100 characters: two that cleaning has work on (noise; a
// script written with combining marks, as some keyboards give Vietnamese),
// two it looks at once and leaves as they are.
const QString CleaningTexts[] = {
    QStringLiteral("Wir sehen uns morgen um 10 Uhr \U0001F600 https://example.com/treffen @anna #Sommer"),
    QString(QStringLiteral("Tất cả mọi người sinh ra đều được tự do và bình đẳng về nhân phẩm và quyền lợi."))
        .normalized(QString::NormalizationForm_D),
    QStringLiteral("Every morning the ferry leaves the harbour with a few tourists on board, and comes back at night."),
    QStringLiteral("Все люди рождаются свободными и равными в своем достоинстве и правах. Они наделены разумом."),
};

// The cleaning's cost, by likelihood: cleaned and as given side by side.
void BM_RankCleanedOrAsGiven(benchmark::State &state)
{
    const QString &text = CleaningTexts[state.range(0)];
    Identifier identifier;
    identifier.refresh(StarterDatabase(), QLocale::system(), RankingMethod::Likelihood);
    Identifier::Buffers buffers;
    buffers.form = state.range(1) == 0 ? TextForm::Cleaned : TextForm::AsGiven;
    Identification ranking;
    for (auto _ : state) {
        identifier.rank(text, buffers, ranking);
        benchmark::DoNotOptimize(ranking);
    }
    state.counters["texts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RankCleanedOrAsGiven)
    ->ArgNames({"text", "asGiven"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The cleaning alone of the same texts.
void BM_CleanText(benchmark::State &state)
{
    const QString &text = CleaningTexts[state.range(0)];
    QString buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(CleanText(text, buffer));
}
BENCHMARK(BM_CleanText)->ArgName("text")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
