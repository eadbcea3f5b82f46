#pragma once

#include "core/database/frequencies.h"

#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

namespace quendra {

class LanguageDatabase;

// The distance of every pair of languages, as the browsing screen's compare
// gives it: ProfileDistance with the earlier language first.
class SimilarityMatrix {
public:
    SimilarityMatrix() = default;
    explicit SimilarityMatrix(int size)
        : m_size(size), m_distances(size_t(size) * size_t(size), 0.0), m_indices(size_t(size) * size_t(size), 0)
    {
    }

    int size() const { return m_size; }
    double distance(int first, int second) const { return m_distances[size_t(first) * size_t(m_size) + size_t(second)]; }
    // The similarity index shown for the pair.
    int index(int first, int second) const { return m_indices[size_t(first) * size_t(m_size) + size_t(second)]; }
    // The smallest and the largest index of two different languages (0 and 0
    // with fewer than two languages): the ends of a picture's colour scale.
    int closestIndex() const;
    int farthestIndex() const;

    void set(int first, int second, double distance);  // and the mirrored cell

private:
    int m_size = 0;
    std::vector<double> m_distances;  // row by row
    std::vector<int> m_indices;       // their similarity indices
};

// The matrix of the profiles given, in their order; nullopt is a language
// never trained. Shares the rows out over up to threads threads. Throws
// ProfileError naming the position of the first profile that cannot be used.
SimilarityMatrix SimilarityMatrixOf(std::span<const std::optional<FrequencyProfile>> profiles, int threads = 1);
// The matrix of every stored language, in database order, on as many
// threads as the machine gives it.
SimilarityMatrix StoredSimilarity(const LanguageDatabase &database);

// The map of the stored languages whose profiles can be used: one whose
// profile cannot be read or fails the distance's checks is left out, so that
// it does not cost the map of all the others.
struct LanguageMap {
    std::vector<int> positions;  // the database positions of the languages on the map, in database order
    SimilarityMatrix matrix;     // by place in positions
    std::vector<int> order;      // places in positions, close languages side by side
};
LanguageMap MapOfUsableLanguages(const LanguageDatabase &database);

// The map of a database kept until a language comes or goes or a stored
// profile changes (each profile's revision is compared), so that the
// browsing screen opens again without working it out anew.
class KeptLanguageMap {
public:
    // The map of database as it is now, worked out when the kept one is not it.
    const LanguageMap &of(const LanguageDatabase &database);

private:
    bool m_kept = false;
    std::vector<quint64> m_revisions;  // of the profiles the kept map was made from
    LanguageMap m_map;
};

// The positions of the matrix in an order that puts close languages side by
// side: the leaves of average-linkage clustering, each merge turned so that
// the two languages where its halves meet are the closest of the four ways.
std::vector<int> SimilarityOrder(const SimilarityMatrix &matrix);

// A colour of the picture: red, green and blue from 0 to 255.
struct ShadeColour {
    int red;
    int green;
    int blue;
    friend bool operator==(const ShadeColour &, const ShadeColour &) = default;
};

// The colour of a cell of the picture with this index: the darkest at closest
// (and for a language with itself), the lightest at farthest, the matrix's
// closestIndex() and farthestIndex(); so the screen and the tool's picture
// read alike.
ShadeColour SimilarityShade(int index, int closest, int farthest);

}  // namespace quendra
