/*
 * Decides what is answered for a ranked text: whether the closest language counts, and which
 * half-open range of places holds the alternatives. Nothing is copied from the ranking, so it must
 * outlive the answer.
 */
#include "cli/identifyanswer.h"

#include <algorithm>

namespace quendra::cli {

IdentifyAnswer::Language IdentifyAnswer::at(size_t place) const
{
    Language language;
    // Place 0 has its own field, so place 2 is alternativeLanguages[1], while distances[2] needs
    // no shift.
    language.code = place == 0 ? QStringView(ranking->language)
                               : QStringView(ranking->alternativeLanguages[qsizetype(place) - 1]);
    language.score = ranking->distances[place];
    if (place < ranking->confidences.size())
        language.confidence = ranking->confidences[place];
    return language;
}

IdentifyAnswer AnswerOf(const LanguageRanking &ranking, int alternatives, std::optional<double> minConfidence)
{
    IdentifyAnswer answer;
    answer.ranking = &ranking;
    if (!ranking.hasLanguage || ranking.textSize == 0)
        return answer;
    const std::optional<double> closest =
        ranking.confidences.empty() ? std::nullopt : std::optional(ranking.confidences.front());
    const bool unsure = minConfidence && closest && *closest < *minConfidence;
    answer.answered = !unsure;
    answer.firstAlternative = unsure ? 0 : 1;
    // With 10 places and 3 alternatives, a sure answer gives places 1 to 3 and an unsure one 0 to
    // 2. The outer max keeps the end from falling before the start.
    answer.endAlternative =
        std::max(answer.firstAlternative,
                 std::min(ranking.distances.size(), answer.firstAlternative + size_t(std::max(alternatives, 0))));
    return answer;
}

}  // namespace quendra::cli
