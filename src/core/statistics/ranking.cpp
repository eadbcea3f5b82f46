/*
 * Ranks the languages of a database by how close their stored n-gram profiles are to a text.
 * Counts become one score per database position, the scores become an order of positions, and the
 * result is then filled closest first. One route orders through the caller's sorter and can do
 * without a cache; the other only reads a cache already up to date, reuses the caller's buffers
 * and falls back on a sorter of its own.
 */
#include "core/statistics/ranking.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/sorter.h"
#include "core/statistics/words.h"

#include <algorithm>
#include <optional>

namespace quendra {

namespace {

// Counts the text once, then compares it with each stored profile in turn; a language without one
// is passed on as a null pointer. textSize is set before any stored profile can throw.
std::vector<double> literalDistances(const QStringList &words, const LanguageDatabase &database, qint32 &textSize)
{
    const FrequencyProfile textProfile = BuildFrequencyProfile(words);
    textSize = textProfile.corpusSize;
    std::vector<double> distances;
    for (int position = 0; position < database.languageCount(); ++position) {
        distances.push_back(WithLanguagePosition(position, [&] {
            const std::optional<FrequencyProfile> stored = database.storedProfile(position);
            return ProfileDistance(&textProfile, stored ? &*stored : nullptr);
        }));
    }
    return distances;
}

// The scores per language position into buffers, from the text counted there.
void scoreText(const RankingCache &cache, const LanguageDatabase &database, RankingMethod method,
               RankingBuffers &buffers)
{
    if (method == RankingMethod::Likelihood) {
        LikelihoodScores(buffers.text, cache, buffers.likelihood, buffers.scores);
        // Worked out from the scores, which must therefore be filled first.
        LikelihoodConfidences(buffers.scores, buffers.text.corpusSize, buffers.confidences);
    } else {
        DistanceScores(buffers.text, cache, database, buffers.distance, buffers.scores);
        // Reused buffers may still hold the confidences of an earlier likelihood ranking; left
        // empty, they make fillRanking carry none.
        buffers.confidences.clear();
    }
}

// The ranking refilled in place: its lists keep what they have allocated.
void fillRanking(LanguageRanking &ranking, const std::vector<int> &order, const std::vector<double> &distances,
                 const std::vector<double> &confidences, const auto &codeOf, size_t shown = SIZE_MAX)
{
    // All but textSize is reset here, so that nothing of the previous text stays; the callers set
    // textSize themselves.
    ranking.hasLanguage = false;
    ranking.language.clear();
    ranking.alternativeLanguages.clear();
    ranking.distances.clear();
    ranking.confidences.clear();
    // With shown at 2, an order of 2, 0, 1 over the distances 0.5, 0.9, 0.1 carries the positions
    // 2 and 0 with the distances 0.1 and 0.5.
    const size_t carried = std::min(shown, order.size());
    ranking.positions.assign(order.begin(), order.begin() + std::ptrdiff_t(carried));
    ranking.distances.reserve(carried);
    ranking.confidences.reserve(std::min(carried, confidences.size()));
    // With nothing carried, one less would be a negative size.
    if (carried > 1)
        ranking.alternativeLanguages.reserve(qsizetype(carried) - 1);
    for (size_t place = 0; place < carried; ++place) {
        const int position = order[place];
        if (!ranking.hasLanguage) {
            ranking.hasLanguage = true;
            ranking.language = codeOf(size_t(position));
        } else {
            ranking.alternativeLanguages.append(codeOf(size_t(position)));
        }
        // Scores and confidences are looked up by database position but stored by place.
        ranking.distances.push_back(distances[size_t(position)]);
        if (!confidences.empty())
            ranking.confidences.push_back(confidences[size_t(position)]);
    }
}

LanguageRanking rankingOf(const std::vector<int> &order, const std::vector<double> &distances,
                          const std::vector<double> &confidences, const auto &codeOf)
{
    LanguageRanking ranking;
    fillRanking(ranking, order, distances, confidences, codeOf);
    return ranking;
}

}  // namespace

LanguageRanking RankLanguages(const QString &text, const LanguageDatabase &database, Sorter &orderList,
                              RankingCache *cache, RankingMethod method)
{
    // Calls itself once: the cache pointer is then set, so this test fails the second time. The
    // ranking keeps its own strings, so the cache may go afterwards.
    if (method == RankingMethod::Likelihood && !cache) {
        RankingCache temporary;
        return RankLanguages(text, database, orderList, &temporary, method);
    }
    std::vector<double> distances;
    std::vector<double> confidences;
    std::vector<QString> codes;
    qint32 textSize = 0;
    if (cache) {
        // Must come before scoring, which works from the cache's postings.
        cache->update(database, orderList.locale());
        RankingBuffers buffers;
        CountTextNGrams(text, buffers.counter, buffers.text);
        scoreText(*cache, database, method, buffers);
        // The buffers belong to this call alone, so their lists can be moved out rather than
        // copied.
        distances = std::move(buffers.scores);
        textSize = buffers.text.corpusSize;
        confidences = std::move(buffers.confidences);
        for (size_t position = 0; position < cache->languageCount(); ++position)
            codes.push_back(cache->code(position));
    } else {
        distances = literalDistances(SplitIntoWords(text), database, textSize);
        // A language without a code still takes its place, as an empty string, so that codes and
        // distances share their indexes.
        for (int position = 0; position < database.languageCount(); ++position)
            codes.push_back(database.code(position).value_or(QString()));
    }
    std::vector<int> order;
    OrderThroughSorter(distances, codes, orderList, order);
    LanguageRanking ranking =
        rankingOf(order, distances, confidences, [&codes](size_t position) { return codes[position]; });
    ranking.textSize = textSize;
    return ranking;
}

LanguageRanking RankLanguages(QStringView text, const LanguageDatabase &database, const RankingCache &cache,
                              RankingBuffers &buffers, RankingMethod method)
{
    LanguageRanking ranking;
    RankLanguages(text, database, cache, buffers, method, ranking);
    return ranking;
}

void RankLanguages(QStringView text, const LanguageDatabase &database, const RankingCache &cache,
                   RankingBuffers &buffers, RankingMethod method, LanguageRanking &ranking)
{
    // Fills buffers.text, from which RankCountedText takes both the scores and the text size.
    CountTextNGrams(text, buffers.counter, buffers.text);
    RankCountedText(database, cache, buffers, method, ranking);
}

LanguageRanking RankCountedText(const LanguageDatabase &database, const RankingCache &cache, RankingBuffers &buffers,
                                RankingMethod method)
{
    LanguageRanking ranking;
    RankCountedText(database, cache, buffers, method, ranking);
    return ranking;
}

void RankCountedText(const LanguageDatabase &database, const RankingCache &cache, RankingBuffers &buffers,
                     RankingMethod method, LanguageRanking &ranking)
{
    // Tested in debug builds only. The cache is given its own locale, so this checks the database,
    // the revisions and the stale marks, but not which locale the caller wants.
    Q_ASSERT(cache.isCurrent(database, cache.locale()));
    scoreText(cache, database, method, buffers);
    // The last argument is 0 when nobody reads the scores, as their written digits are then not
    // needed. On false, a sorter of the cache's locale makes the order instead, at the cost of
    // copying every code.
    if (!OrderByNumbers(buffers.scores, cache, buffers.order, buffers.positions, buffers.shown,
                        buffers.scoresRead ? buffers.shown : 0)) {
        std::vector<QString> codes;
        for (size_t position = 0; position < cache.languageCount(); ++position)
            codes.push_back(cache.code(position));
        Sorter orderList(cache.locale());
        OrderThroughSorter(buffers.scores, codes, orderList, buffers.positions);
    }
    // The sorter is not told of shown and orders every language, so the limit is passed here as
    // well.
    fillRanking(ranking, buffers.positions, buffers.scores, buffers.confidences,
                [&cache](size_t position) -> const QString & { return cache.code(position); }, buffers.shown);
    ranking.textSize = buffers.text.corpusSize;
}

}  // namespace quendra
