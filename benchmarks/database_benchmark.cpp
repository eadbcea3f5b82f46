// Load and save of a full database (50 languages of 20,000 n-grams each, one
// million Frequency elements), what the loaded document costs in memory, and
// one training merge of a large text. Targets: load and save each under 300 ms,
// the loaded document under 4 times the file size, the merge well under a second.
// Then the starter database's load.

#include "core/database/languagedatabase.h"
#include "core/database/programfiles.h"

#include "starterdatabase.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

using namespace quendra;

constexpr int LanguageCount = 50;
constexpr int NgramsPerLanguage = 20'000;

// Letters of the languages the program meets first, so that a good part of the
// n-grams take two bytes in UTF-8 as real Czech and Esperanto profiles do.
const QString Letters = QString::fromUtf8("abcdefghijklmnopqrstuvwxyzáčďéěíňóřšťúůýžĉĝĥĵŝŭ");

// Every distinct 1-, 2- and 3-gram over the letters, "_" at word starts and ends.
std::vector<QString> allNgrams()
{
    std::vector<QString> ngrams;
    const QString underscore = QStringLiteral("_");
    for (QChar a : Letters) {
        ngrams.push_back(QString(a));
        ngrams.push_back(underscore + a);
        ngrams.push_back(QString(a) + underscore);
        for (QChar b : Letters) {
            ngrams.push_back(QString(a) + b);
            ngrams.push_back(underscore + a + b);
            ngrams.push_back(QString(a) + b + underscore);
            for (QChar c : Letters)
                ngrams.push_back(QString(a) + b + c);
        }
    }
    return ngrams;
}

// A profile of count distinct n-grams with counts falling off as in a text.
FrequencyProfile GeneratedProfile(int count, unsigned seed, qint32 topCount)
{
    static const std::vector<QString> ngrams = allNgrams();
    std::vector<QString> picked = ngrams;
    std::mt19937 random(seed);
    std::shuffle(picked.begin(), picked.end(), random);
    FrequencyProfile profile;
    for (int rank = 0; rank < count; ++rank) {
        const qint32 value = std::max<qint32>(1, topCount / (rank + 1));
        profile.entries.push_back({picked[size_t(rank)], value});
        profile.corpusSize += value;
    }
    return profile;
}

struct FullDatabase {
    QTemporaryDir folder;
    QString path = FileInFolder(folder.path(), DatabaseFileName);
    LanguageDatabase database;

    FullDatabase()
    {
        for (int i = 0; i < LanguageCount; ++i) {
            const QString code = QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0'));
            database.appendLanguage({code, code, code, code, code});
            database.mergeIntoStoredProfile(i, GeneratedProfile(NgramsPerLanguage, unsigned(i), 300'000));
        }
        if (!database.SaveDatabase(path).saved)
            std::abort();
    }

    static FullDatabase &instance()
    {
        static FullDatabase full;
        return full;
    }
};

// The memory the process holds: the allocator's and the blocks a loaded
// document takes straight from the system alike. Freed memory is given back
// first, so that what a load takes shows as new.
size_t ResidentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? size_t(fields[1].toULongLong()) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

void BM_LoadDatabase(benchmark::State &state)
{
    FullDatabase &full = FullDatabase::instance();
    for (auto _ : state) {
        LanguageDatabase database;
        const LoadReport report = database.LoadDatabase(full.path);
        if (report.outcome != LoadReport::Outcome::Loaded)
            state.SkipWithError("the database did not load");
        benchmark::DoNotOptimize(database.languageCount());
    }

    const double fileBytes = double(QFileInfo(full.path).size());
    auto database = std::make_unique<LanguageDatabase>();
    const size_t before = ResidentBytes();
    database->LoadDatabase(full.path);
    const double documentBytes = double(ResidentBytes() - before);
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["document_MB"] = documentBytes / 1e6;
    state.counters["memory_per_file_byte"] = documentBytes / fileBytes;
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

// The starter database as the program reads it at start, before the first
// identification fills the index (BM_FillCache).
void BM_LoadStarterDatabase(benchmark::State &state)
{
    const QString path = StarterDatabasePath();
    for (auto _ : state) {
        LanguageDatabase database;
        if (database.readFile(path).outcome != LoadReport::Outcome::Loaded) {
            state.SkipWithError("the starter database did not load");
            break;
        }
        benchmark::DoNotOptimize(database.languageCount());
    }

    auto database = std::make_unique<LanguageDatabase>();
    const size_t before = ResidentBytes();
    database->readFile(path);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["document_MB"] = double(ResidentBytes() - before) / 1e6;
}
BENCHMARK(BM_LoadStarterDatabase)->Unit(benchmark::kMillisecond);

void BM_SaveDatabase(benchmark::State &state)
{
    FullDatabase &full = FullDatabase::instance();
    for (auto _ : state) {
        if (!full.database.SaveDatabase(full.path).saved)
            state.SkipWithError("the database was not saved");
    }
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond);

// What the stored index reads after a load: every stored profile once.
void BM_ReadEveryStoredProfile(benchmark::State &state)
{
    FullDatabase &full = FullDatabase::instance();
    for (auto _ : state) {
        for (int i = 0; i < LanguageCount; ++i)
            benchmark::DoNotOptimize(full.database.storedProfile(i));
    }
}
BENCHMARK(BM_ReadEveryStoredProfile)->Unit(benchmark::kMillisecond);

// Training a text of about a megabyte into a language that knows 50,000 n-grams.
void BM_MergeLargeText(benchmark::State &state)
{
    LanguageDatabase stored;
    stored.appendLanguage({"ces", "", "", "", ""});
    stored.mergeIntoStoredProfile(0, GeneratedProfile(50'000, 1, 1'000'000));
    const QByteArray xml = stored.toXml();
    // A megabyte of text counts about three million n-grams, some 20,000 of them
    // distinct; with another seed about half of them are new to the language.
    const FrequencyProfile text = GeneratedProfile(20'000, 2, 300'000);

    for (auto _ : state) {
        state.PauseTiming();
        LanguageDatabase database;
        database.loadXml(xml);
        state.ResumeTiming();
        database.mergeIntoStoredProfile(0, text);
    }
}
BENCHMARK(BM_MergeLargeText)->Unit(benchmark::kMillisecond);

}  // namespace
