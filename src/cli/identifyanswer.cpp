#include "cli/identifyanswer.h"

#include <algorithm>

namespace quendra::cli {

namespace {

IdentifyAnswer::Language languageAt(const LanguageRanking &ranking, size_t place)
{
    IdentifyAnswer::Language language;
    language.code = place == 0 ? ranking.language : ranking.alternativeLanguages[qsizetype(place) - 1];
    language.score = ranking.distances[place];
    if (place < ranking.confidences.size())
        language.confidence = ranking.confidences[place];
    return language;
}

}  // namespace

IdentifyAnswer AnswerOf(const LanguageRanking &ranking, int alternatives, std::optional<double> minConfidence)
{
    IdentifyAnswer answer;
    if (!ranking.hasLanguage || ranking.textSize == 0) {
        answer.code = QString::fromLatin1(UnknownLanguage);
        return answer;
    }
    IdentifyAnswer::Language closest = languageAt(ranking, 0);
    const bool unsure = minConfidence && closest.confidence && *closest.confidence < *minConfidence;
    const size_t first = unsure ? 0 : 1;
    const size_t end = std::min(ranking.distances.size(), first + size_t(std::max(alternatives, 0)));
    for (size_t place = first; place < end; ++place)
        answer.alternatives.push_back(languageAt(ranking, place));
    if (unsure) {
        answer.code = QString::fromLatin1(UnknownLanguage);
    } else {
        answer.code = closest.code;
        answer.answered = std::move(closest);
    }
    return answer;
}

QString Confidence(double confidence) { return QString::number(confidence, 'f', 3); }

}  // namespace quendra::cli
