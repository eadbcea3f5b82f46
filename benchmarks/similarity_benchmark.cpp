// The browsing screen's map of the starter database that ships with the
// program: the similarity index of all 861 pairs of its 42 languages, from the
// loaded database (the profiles read as well), and the order of the map.
// Target: under 100 ms with the machine's threads; the run on one thread is a
// measure, not a target.
#include "core/database/languagedatabase.h"
#include "core/statistics/similarity.h"

#include "starterdatabase.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

using namespace quendra;

void BM_StarterSimilarityMap(benchmark::State &state)
{
    const LanguageDatabase &database = StarterDatabase();
    const bool oneThread = state.range(0) == 1;
    for (auto _ : state) {
        SimilarityMatrix matrix;
        if (oneThread) {
            std::vector<std::optional<FrequencyProfile>> profiles;
            for (int position = 0; position < database.languageCount(); ++position)
                profiles.push_back(database.storedProfile(position));
            matrix = SimilarityMatrixOf(profiles, 1);
        } else {
            matrix = StoredSimilarity(database);
        }
        benchmark::DoNotOptimize(SimilarityOrder(matrix));
    }
}
BENCHMARK(BM_StarterSimilarityMap)->ArgName("oneThread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where the time goes: reading the 42 stored profiles out of the document,
// which the map does on one thread before it shares out the pairs.
void BM_StarterProfilesRead(benchmark::State &state)
{
    const LanguageDatabase &database = StarterDatabase();
    for (auto _ : state) {
        for (int position = 0; position < database.languageCount(); ++position)
            benchmark::DoNotOptimize(database.storedProfile(position));
    }
}
BENCHMARK(BM_StarterProfilesRead)->Unit(benchmark::kMillisecond);

}  // namespace
