#pragma once

#include "core/statistics/ranking.h"

#include <QString>

#include <optional>
#include <vector>

namespace quendra::cli {

// The code answered when the tool cannot tell the language.
inline constexpr char UnknownLanguage[] = "und";

// What the tool answers for one text, from its ranking; every output format
// is written from this.
struct IdentifyAnswer {
    struct Language {
        QString code;
        double score = 0.0;                // the distance, or the likelihood score
        std::optional<double> confidence;  // likelihood method only
    };
    QString code;                      // the closest language, or UnknownLanguage
    std::optional<Language> answered;  // the closest language; none when the answer is unknown
    std::vector<Language> alternatives;
};

// At most alternatives alternatives. A text without letters is unknown, and
// so is one whose closest language's confidence falls below minConfidence;
// the alternatives of the latter start with the closest language.
IdentifyAnswer AnswerOf(const LanguageRanking &ranking, int alternatives, std::optional<double> minConfidence);

// Confidences in machine output: three decimals and a point, whatever the locale.
QString Confidence(double confidence);

}  // namespace quendra::cli
