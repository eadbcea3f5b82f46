#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quendra {

class LanguageDatabase;
class Sorter;

// The result of RankLanguages. Empty (no "Language") when the database holds no language.
struct LanguageRanking {
    bool hasLanguage = false;
    QString language;                 // code of the closest language
    QStringList alternativeLanguages; // the other codes, closest first
    std::vector<int> positions;       // database positions, closest first (language, then alternatives)
    std::vector<double> distances;    // the distances in the same order
};

// What the ranking keeps per stored profile between calls, so that one ranking
// costs about (distinct n-grams of the text) x (number of languages). Rebuilt
// for a language whenever its profileRevision changes.
class RankingCache {
public:
    RankingCache();
    ~RankingCache();
    RankingCache(const RankingCache &) = delete;
    RankingCache &operator=(const RankingCache &) = delete;

    struct Data;
    std::unique_ptr<Data> data;
};

// Orders every language of the database by the distance of its stored profile
// to the profile of text, through the sorter (cleared first). Without a cache
// it computes ProfileDistance for every language. Throws ProfileError (with the
// language position set) when a stored profile is inconsistent.
LanguageRanking RankLanguages(const QString &text, const LanguageDatabase &database, Sorter &orderList,
                              RankingCache *cache = nullptr);

}  // namespace quendra
