#pragma once

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/identifier.h"
#include "core/statistics/languageorder_p.h"
#include "core/statistics/profile.h"
#include "core/statistics/sorter.h"
#include "core/statistics/words.h"
#include "core/text/textcleaning.h"

#include <QLocale>
#include <QStringList>

#include <optional>
#include <vector>

namespace quendra {

// A ranking as the tests compare them: every language, closest first.
struct Ranked {
    std::vector<int> positions;
    QStringList codes;
    std::vector<double> distances;  // or likelihood scores
    std::vector<double> confidences;
};

// The distance ranking by its definition, which the identifier's fast way
// is held to: the cleaned text's words, their profile, ProfileDistance to every stored
// profile, the order of the sort entries through the sorter (cleared first,
// left holding them).
inline Ranked RankLiterally(const QString &text, const LanguageDatabase &database, Sorter &orderList)
{
    const FrequencyProfile textProfile = BuildFrequencyProfile(SplitIntoWords(CleanText(text)));
    std::vector<double> distances;
    std::vector<QString> codes;
    for (int position = 0; position < database.languageCount(); ++position) {
        distances.push_back(WithLanguagePosition(position, [&] {
            const std::optional<FrequencyProfile> stored = database.storedProfile(position);
            return ProfileDistance(&textProfile, stored ? &*stored : nullptr);
        }));
        codes.push_back(database.code(position).value_or(QString()));
    }
    std::vector<int> order;
    OrderThroughSorter(distances, codes, orderList, order);
    Ranked ranked;
    ranked.positions = order;
    for (int position : order) {
        ranked.codes.append(codes[size_t(position)]);
        ranked.distances.push_back(distances[size_t(position)]);
    }
    return ranked;
}

inline Ranked RankedOf(const Identification &identification)
{
    return Ranked{identification.positions,
                  QStringList(identification.codes.begin(), identification.codes.end()), identification.scores,
                  identification.confidences};
}

// The same text through an identifier refreshed first, every language carried.
inline Ranked RankWith(Identifier &identifier, const QString &text, const LanguageDatabase &database,
                       const QLocale &locale, RankingMethod method = RankingMethod::Distance)
{
    identifier.refresh(database, locale, method);
    return RankedOf(identifier.rank(text));
}

// Through an identifier of its own.
inline Ranked RankAfresh(const QString &text, const LanguageDatabase &database, const QLocale &locale,
                         RankingMethod method = RankingMethod::Distance)
{
    Identifier identifier;
    return RankWith(identifier, text, database, locale, method);
}

}  // namespace quendra
