// The statistics engine on one core: word splitting and profile building on
// 1 MB of real-looking text (target: at least 30 MB/s), the ranking of texts of
// 100, 1,000 and 10,000 characters against 50 languages of 20,000 n-grams
// (targets: 0.1 ms and 0.5 ms for the first two, growing with the text and not
// with the stored profiles; by likelihood 20 µs for the first), and the browsing list of a 20,000-entry profile
// (target: at most 50 ms).

#include "core/database/languagedatabase.h"
#include "core/statistics/profile.h"
#include "core/statistics/distance.h"
#include "core/statistics/identifier.h"
#include "core/statistics/languageorder_p.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/statistics/words.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace quendra;

// Ordinary prose in the program's three interface languages, the seed of a
// letter model that writes any amount of text with the same letter statistics.
const char Sample[] =
    "The old harbour town wakes up slowly in winter. Before the first buses arrive, the baker on the corner "
    "has already sold most of his bread to fishermen who drink their coffee standing and talk about the wind, "
    "the tides and the price of diesel. Later the children run past the closed shops on their way to school. "
    "In the library a retired teacher reads the newspapers of three countries every morning and writes short "
    "letters to the editors, most of which are never printed. The ferry leaves at ten and comes back at four. "
    "Staré přístavní město se v zimě probouzí pomalu. Než přijedou první autobusy, pekař na rohu už prodal "
    "většinu chleba rybářům, kteří pijí kávu vestoje a mluví o větru a o ceně nafty. Později běží děti do "
    "školy a majitel kavárny postaví ven dva stolky, ačkoli si k nim až do jara nikdo nesedne. Trajekt "
    "odplouvá v deset a vrací se ve čtyři, veze několik turistů, dodávku s potravinami a někdy lékaře. "
    "La malnova havenurbo vekiĝas malrapide vintre. Antaŭ ol alvenas la unuaj aŭtobusoj, la bakisto ĉe la "
    "angulo jam vendis la plej grandan parton de sia pano al fiŝkaptistoj, kiuj trinkas kafon starante kaj "
    "parolas pri la vento kaj la prezo de la brulaĵo. Poste la infanoj kuras preter la fermitaj butikoj al "
    "la lernejo, kaj la pramŝipo foriras je la deka kaj revenas je la kvara horo.";

// Which letter follows a given one in the sample's words, "_" standing for a
// word's start and end: words that look like the sample's without being its.
class LetterModel {
public:
    explicit LetterModel(unsigned seed) : m_random(seed)
    {
        for (const QString &word : SplitIntoWords(QString::fromUtf8(Sample))) {
            char32_t previous = U'_';
            const QList<uint> letters = word.toUcs4();
            for (qsizetype i = 0; i <= letters.size(); ++i) {
                const char32_t next = i < letters.size() ? char32_t(letters[i]) : U'_';
                m_followers[previous].push_back(next);
                previous = next;
            }
        }
        for (const auto &[letter, followers] : m_followers) {
            if (letter != U'_')
                m_letters.push_back(letter);
        }
    }

    // Words, capitals after full stops, commas, numbers and Windows line breaks.
    QString text(qsizetype characters)
    {
        std::u32string text;
        qsizetype lineStart = 0;
        bool sentenceStart = true;
        while (qsizetype(text.size()) < characters) {
            // Now and then a name or a foreign word, whose n-grams are rare.
            std::u32string word = m_random() % 100 < 4 ? foreignWord() : this->word();
            if (sentenceStart)
                word[0] = QChar::toUpper(word[0]);
            text += word;
            const unsigned roll = m_random() % 100;
            sentenceStart = roll < 8;
            text += roll < 8 ? U". " : roll < 14 ? U", " : roll < 15 ? U" 1984 " : U" ";
            if (qsizetype(text.size()) - lineStart > 80) {
                text += U"\r\n";
                lineStart = qsizetype(text.size());
            }
        }
        text.resize(size_t(characters));
        return QString::fromUcs4(text.data(), qsizetype(text.size()));
    }

private:
    std::u32string word()
    {
        std::u32string word;
        char32_t previous = U'_';
        while (word.size() < 14) {
            const std::vector<char32_t> &followers = m_followers[previous];
            const char32_t next = followers[m_random() % followers.size()];
            if (next == U'_')
                break;
            word += next;
            previous = next;
        }
        return word.empty() ? std::u32string(U"a") : word;
    }

    std::u32string foreignWord()
    {
        std::u32string word;
        for (unsigned i = 2 + m_random() % 8; i > 0; --i)
            word += m_letters[m_random() % m_letters.size()];
        return word;
    }

    std::mt19937 m_random;
    std::map<char32_t, std::vector<char32_t>> m_followers;
    std::vector<char32_t> m_letters;
};

constexpr int LanguageCount = 50;

// A profile of ngramCount distinct n-grams: the n-grams of the model's text in
// a language's own order of frequency, then rarer ones that texts seldom hold.
// Nearly every n-gram of a text is thus stored in every language, the costly
// case for a ranking.
FrequencyProfile LanguageProfile(const FrequencyProfile &common, int ngramCount, unsigned seed)
{
    std::mt19937 random(seed);
    std::lognormal_distribution<double> spread(0.0, 0.7);
    FrequencyProfile profile;
    QHash<QString, bool> taken;
    for (const Frequency &entry : common.entries) {
        if (int(profile.entries.size()) == ngramCount)
            break;
        const qint32 value = std::max<qint32>(1, qint32(entry.value * spread(random)));
        profile.entries.push_back(Frequency{entry.sequence, value});
        profile.corpusSize += value;
        taken.insert(entry.sequence, true);
    }
    const QString letters = QString::fromUtf8("abcdefghijklmnopqrstuvwxyzáčďéěíňóřšťúůýžĉĝĥĵŝŭ");
    std::uniform_int_distribution<qsizetype> letter(0, letters.size() - 1);
    while (int(profile.entries.size()) < ngramCount) {
        const QString sequence = QString(letters[letter(random)]) + letters[letter(random)] + letters[letter(random)];
        if (taken.contains(sequence))
            continue;
        taken.insert(sequence, true);
        const qint32 value = qint32(1 + random() % 3);
        profile.entries.push_back(Frequency{sequence, value});
        profile.corpusSize += value;
    }
    return profile;
}

struct TrainedDatabase {
    LanguageDatabase database;
    explicit TrainedDatabase(int ngramsPerLanguage)
    {
        LetterModel model(1);
        FrequencyProfile common = BuildFrequencyProfile(SplitIntoWords(model.text(2'000'000)));
        std::stable_sort(common.entries.begin(), common.entries.end(),
                         [](const Frequency &a, const Frequency &b) { return a.value > b.value; });
        for (int i = 0; i < LanguageCount; ++i) {
            const QString code = QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0'));
            const int position = database.appendLanguage({code, code, code, code, code});
            database.mergeIntoStoredProfile(position, LanguageProfile(common, ngramsPerLanguage, unsigned(i)));
        }
    }
};

const LanguageDatabase &DatabaseOf(int ngramsPerLanguage)
{
    static std::map<int, std::unique_ptr<TrainedDatabase>> databases;
    std::unique_ptr<TrainedDatabase> &trained = databases[ngramsPerLanguage];
    if (!trained)
        trained = std::make_unique<TrainedDatabase>(ngramsPerLanguage);
    return trained->database;
}

const QString &MegabyteOfText()
{
    static const QString text = LetterModel(2).text(1 << 20);
    return text;
}

void BM_SplitAndBuildProfile(benchmark::State &state)
{
    const QString &text = MegabyteOfText();
    for (auto _ : state) {
        FrequencyProfile profile = BuildFrequencyProfile(SplitIntoWords(text));
        benchmark::DoNotOptimize(profile);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["n-grams"] = double(BuildFrequencyProfile(SplitIntoWords(text)).entries.size());
}
BENCHMARK(BM_SplitAndBuildProfile)->Unit(benchmark::kMillisecond);

void BM_SplitIntoWords(benchmark::State &state)
{
    const QString &text = MegabyteOfText();
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitIntoWords(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_SplitIntoWords)->Unit(benchmark::kMillisecond);

// Arguments: characters of the text, n-grams per stored language. The same
// text against profiles of 5,000 and 20,000 n-grams shows that the time
// follows the text.
void BM_RankLanguages(benchmark::State &state)
{
    const LanguageDatabase &database = DatabaseOf(int(state.range(1)));
    const QString text = LetterModel(3).text(state.range(0));
    const QLocale czech(QLocale::Czech);
    Identifier identifier;
    identifier.refresh(database, czech, RankingMethod::Distance);
    for (auto _ : state) {
        // As the identification screen ranks: refreshed first, which then reads nothing.
        identifier.refresh(database, czech, RankingMethod::Distance);
        benchmark::DoNotOptimize(identifier.rank(text));
    }
    state.counters["languages"] = database.languageCount();
}
BENCHMARK(BM_RankLanguages)
    ->Args({100, 20'000})
    ->Args({1'000, 20'000})
    ->Args({10'000, 20'000})
    ->Args({100, 5'000})
    ->Args({1'000, 5'000})
    ->Args({10'000, 5'000})
    ->Unit(benchmark::kMicrosecond);

// Both methods side by side as `quendra-cli identify --lines` ranks: one
// identifier refreshed once, buffers kept. Arguments: characters, n-grams
// per language, method (0 distance, 1 likelihood). Target for the likelihood
// method: at most 20 µs for 100 characters against 50 × 20,000 n-grams, and
// no slower than the distance.
void BM_RankByMethod(benchmark::State &state)
{
    const LanguageDatabase &database = DatabaseOf(int(state.range(1)));
    const QString text = LetterModel(3).text(state.range(0));
    const RankingMethod method = state.range(2) == 1 ? RankingMethod::Likelihood : RankingMethod::Distance;
    Identifier identifier;
    identifier.refresh(database, QLocale(QLocale::Czech), method);
    Identifier::Buffers buffers;
    Identification ranking;
    for (auto _ : state) {
        identifier.rank(text, buffers, ranking);
        benchmark::DoNotOptimize(ranking);
    }
    state.SetLabel(std::string(ScorerOf(method).settingWord));
}
BENCHMARK(BM_RankByMethod)
    ->ArgNames({"characters", "ngrams", "method"})
    ->Args({100, 20'000, 0})
    ->Args({100, 20'000, 1})
    ->Args({1'000, 20'000, 0})
    ->Args({1'000, 20'000, 1})
    ->Args({10'000, 20'000, 0})
    ->Args({10'000, 20'000, 1})
    ->Unit(benchmark::kMicrosecond);

// For comparison: the ranking by its definition, ProfileDistance for every
// language and the order through the sorter.
void BM_RankLanguagesWithoutCache(benchmark::State &state)
{
    const LanguageDatabase &database = DatabaseOf(20'000);
    const QString text = LetterModel(3).text(state.range(0));
    Sorter orderList(QLocale(QLocale::Czech));
    std::vector<QString> codes;
    for (int position = 0; position < database.languageCount(); ++position)
        codes.push_back(database.code(position).value_or(QString()));
    for (auto _ : state) {
        const FrequencyProfile textProfile = BuildFrequencyProfile(SplitIntoWords(text));
        std::vector<double> distances;
        for (int position = 0; position < database.languageCount(); ++position) {
            const std::optional<FrequencyProfile> stored = database.storedProfile(position);
            distances.push_back(ProfileDistance(&textProfile, stored ? &*stored : nullptr));
        }
        std::vector<int> order;
        OrderThroughSorter(distances, codes, orderList, order);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_RankLanguagesWithoutCache)->Arg(1'000)->Unit(benchmark::kMillisecond);

// The first ranking after start-up or training fills the index.
void BM_FillRankingCache(benchmark::State &state)
{
    const LanguageDatabase &database = DatabaseOf(20'000);
    const QString text = LetterModel(3).text(100);
    for (auto _ : state) {
        Identifier identifier;
        identifier.refresh(database, QLocale(QLocale::Czech), RankingMethod::Distance);
        benchmark::DoNotOptimize(identifier.rank(text));
    }
}
BENCHMARK(BM_FillRankingCache)->Unit(benchmark::kMillisecond);

void BM_StatisticsLines(benchmark::State &state)
{
    const std::optional<FrequencyProfile> profile = DatabaseOf(20'000).storedProfile(0);
    Sorter orderList(QLocale(QLocale::Czech));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsLines(&*profile, orderList));
    state.counters["entries"] = double(profile->entries.size());
}
BENCHMARK(BM_StatisticsLines)->Unit(benchmark::kMillisecond);

}  // namespace
