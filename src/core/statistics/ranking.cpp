#include "core/statistics/ranking.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/sorter.h"
#include "core/statistics/words.h"

#include <optional>

namespace quendra {

namespace {

std::vector<double> literalDistances(const QStringList &words, const LanguageDatabase &database)
{
    const FrequencyProfile textProfile = BuildFrequencyProfile(words);
    std::vector<double> distances;
    for (int position = 0; position < database.languageCount(); ++position) {
        try {
            const std::optional<FrequencyProfile> stored = database.storedProfile(position);
            distances.push_back(ProfileDistance(&textProfile, stored ? &*stored : nullptr));
        } catch (ProfileError &error) {
            error.setLanguagePosition(position);
            throw;
        }
    }
    return distances;
}

LanguageRanking rankingOf(const std::vector<int> &order, const std::vector<double> &distances,
                          const auto &codeOf)
{
    LanguageRanking ranking;
    ranking.positions = order;
    ranking.distances.reserve(order.size());
    if (order.size() > 1)
        ranking.alternativeLanguages.reserve(qsizetype(order.size()) - 1);
    for (const int position : order) {
        if (!ranking.hasLanguage) {
            ranking.hasLanguage = true;
            ranking.language = codeOf(size_t(position));
        } else {
            ranking.alternativeLanguages.append(codeOf(size_t(position)));
        }
        ranking.distances.push_back(distances[size_t(position)]);
    }
    return ranking;
}

}  // namespace

LanguageRanking RankLanguages(const QString &text, const LanguageDatabase &database, Sorter &orderList,
                              RankingCache *cache)
{
    std::vector<double> distances;
    std::vector<QString> codes;
    if (cache) {
        cache->update(database, orderList.locale());
        RankingBuffers buffers;
        countTextNGrams(text, buffers.counter, buffers.text);
        DistanceScores(buffers.text, *cache, database, buffers.distance, distances);
        for (size_t position = 0; position < cache->languageCount(); ++position)
            codes.push_back(cache->code(position));
    } else {
        distances = literalDistances(SplitIntoWords(text), database);
        for (int position = 0; position < database.languageCount(); ++position)
            codes.push_back(database.code(position).value_or(QString()));
    }
    std::vector<int> order;
    OrderThroughSorter(distances, codes, orderList, order);
    return rankingOf(order, distances, [&codes](size_t position) { return codes[position]; });
}

LanguageRanking RankLanguages(QStringView text, const LanguageDatabase &database, const RankingCache &cache,
                              RankingBuffers &buffers)
{
    Q_ASSERT(cache.isCurrent(database, cache.locale()));
    countTextNGrams(text, buffers.counter, buffers.text);
    DistanceScores(buffers.text, cache, database, buffers.distance, buffers.scores);
    if (!OrderByNumbers(buffers.scores, cache, buffers.order, buffers.positions)) {
        std::vector<QString> codes;
        for (size_t position = 0; position < cache.languageCount(); ++position)
            codes.push_back(cache.code(position));
        Sorter orderList(cache.locale());
        OrderThroughSorter(buffers.scores, codes, orderList, buffers.positions);
    }
    return rankingOf(buffers.positions, buffers.scores, [&cache](size_t position) { return cache.code(position); });
}

}  // namespace quendra
