#pragma once

#include "core/statistics/ranking.h"

#include <QString>

#include <optional>
#include <vector>

namespace quendra::cli {

// The code answered when the tool cannot tell the language.
inline constexpr char UnknownLanguage[] = "und";

// What the tool answers for one text, from its ranking; every output line is
// written from this.
struct IdentifyAnswer {
    struct Language {
        QString code;
        double score = 0.0;                 // the distance, or the likelihood score
        std::optional<double> confidence;  // likelihood method only
    };
    QString code;                      // the closest language, or UnknownLanguage
    std::optional<Language> answered;  // the closest language; none when the answer is unknown
    std::vector<Language> alternatives;
};

struct AnswerRules {
    int alternatives = 3;
    // Below this confidence of the closest language the answer is unknown;
    // nullopt: the closest language is always the answer.
    std::optional<double> minConfidence;
};

// A text without letters is unknown, and so is one whose closest language's
// confidence falls below the rules' bound; the alternatives of such an answer
// start with the closest language.
IdentifyAnswer AnswerOf(const LanguageRanking &ranking, const AnswerRules &rules);

// The code, a tab, the alternatives joined by ","; each with ":" and its score
// (withScores) and ":" and its confidence (withConfidences), where it has one.
QString AnswerLine(const IdentifyAnswer &answer, bool withScores, bool withConfidences);

// Confidences in machine output: three decimals and a point, whatever the locale.
QString Confidence(double confidence);

}  // namespace quendra::cli
