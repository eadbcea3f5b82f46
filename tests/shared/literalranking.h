#pragma once

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/identifier.h"
#include "core/statistics/languageorder_p.h"
#include "core/statistics/profile.h"
#include "core/statistics/scripts.h"
#include "core/statistics/sorter.h"
#include "core/statistics/words.h"
#include "core/text/textcleaning.h"

#include <QLocale>
#include <QMap>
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

// The script of most of a text's letters, by its definition: each letter
// of its words counted in its script, Common, Inherited and Unknown left
// out; of two with as many, the one Qt numbers first. Script_Common for none.
inline QChar::Script MainScriptLiterally(const QStringList &words)
{
    QMap<int, qint64> letters;
    for (const QString &word : words) {
        for (const char32_t c : word.toUcs4()) {
            const QChar::Script script = QChar::script(c);
            if (IsRealScript(script))
                ++letters[script];
        }
    }
    QChar::Script main = QChar::Script_Common;
    qint64 most = 0;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            main = QChar::Script(it.key());
        }
    }
    return main;
}

// Whether a stored profile's 1-grams hold at least LeastScriptShare of their
// letters of real scripts in script.
inline bool WrittenIn(const FrequencyProfile &profile, QChar::Script script)
{
    qint64 inScript = 0;
    qint64 all = 0;
    for (const Frequency &entry : profile.entries) {
        const QList<uint> points = entry.sequence.toUcs4();
        if (points.size() != 1 || entry.value <= 0 || !IsRealScript(QChar::script(points[0])))
            continue;
        all += entry.value;
        if (QChar::script(points[0]) == script)
            inScript += entry.value;
    }
    return profile.corpusSize > 0 && inScript > 0 && double(inScript) >= LeastScriptShare * double(all);
}

// The distance ranking by its definition, which the identifier's fast way
// is held to: the cleaned text's words, their profile, ProfileDistance to
// every stored profile written in the text's script, the order of the sort
// entries through the sorter (cleared first, left holding them).
inline Ranked RankLiterally(const QString &text, const LanguageDatabase &database, Sorter &orderList)
{
    const QStringList words = SplitIntoWords(CleanText(text));
    const FrequencyProfile textProfile = BuildFrequencyProfile(words);
    const QChar::Script script = MainScriptLiterally(words);
    std::vector<double> distances;
    std::vector<QString> codes;
    std::vector<int> candidates;
    for (int position = 0; position < database.languageCount(); ++position) {
        const std::optional<FrequencyProfile> stored =
            WithLanguagePosition(position, [&] { return database.storedProfile(position); });
        if (!stored || !IsRealScript(script) || !WrittenIn(*stored, script))
            continue;
        distances.push_back(ProfileDistance(&textProfile, &*stored));
        codes.push_back(database.code(position).value_or(QString()));
        candidates.push_back(position);
    }
    std::vector<int> order;
    OrderThroughSorter(distances, codes, orderList, order);
    Ranked ranked;
    for (int at : order) {
        ranked.positions.push_back(candidates[size_t(at)]);
        ranked.codes.append(codes[size_t(at)]);
        ranked.distances.push_back(distances[size_t(at)]);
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
