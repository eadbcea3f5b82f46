#pragma once

#include "core/statistics/ranking.h"

#include <QStringView>

#include <optional>

namespace quendra::cli {

// The code answered when the tool cannot tell the language.
inline constexpr char UnknownLanguage[] = "und";

// What the tool answers for one text, read from its ranking (which it refers
// to, and must not outlive); every output format is written from this.
struct IdentifyAnswer {
    struct Language {
        QStringView code;
        double score = 0.0;                // the distance, or the likelihood score
        std::optional<double> confidence;  // likelihood method only
    };
    const LanguageRanking *ranking = nullptr;
    bool answered = false;  // the closest language is the answer; otherwise it is UnknownLanguage
    // The alternatives: the ranking's places from firstAlternative up to endAlternative.
    size_t firstAlternative = 0;
    size_t endAlternative = 0;

    // The language at that place of the ranking.
    Language at(size_t place) const;
};

// At most alternatives alternatives. A text without letters is unknown, and
// so is one whose closest language's confidence falls below minConfidence;
// the alternatives of the latter start with the closest language.
IdentifyAnswer AnswerOf(const LanguageRanking &ranking, int alternatives, std::optional<double> minConfidence);

}  // namespace quendra::cli
