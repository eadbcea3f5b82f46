/*
 * Turns frequency profiles into pairwise distances, a symmetric matrix with integer indices, a
 * display order and shading colours. Profiles are first checked and their n-grams numbered in one
 * shared scheme, so that each distance becomes array lookups instead of string hashing. Worker
 * threads then fill the matrix from that prepared data, which they only read. The map built from a
 * database drops failing profiles and retries until the matrix succeeds, then orders what is left
 * by clustering; a kept map repeats this work only when the profile revisions differ.
 */
#include "core/statistics/similarity.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/distance.h"
#include "core/statistics/statisticslist.h"
#include "core/work/threads.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace quendra {

namespace {

// A profile made ready for many distances: each n-gram as a number shared by
// all profiles, and its relative frequency as ProfileDistance rounds it.
struct PreparedProfile {
    std::vector<int> ids;        // document order
    std::vector<double> shares;  // FifteenDigits(Value / CorpusSize), document order
    // By n-gram number: the share, NaN where the profile lacks the n-gram.
    std::vector<double> shareOf;
};

// NaN marks a missing n-gram because a share of 0 is a legitimate value. It compares unequal to
// everything, itself included, so test for it with std::isnan.
constexpr double Absent = std::numeric_limits<double>::quiet_NaN();

// The checks ProfileDistance makes of each profile, made once.
void CheckProfile(const FrequencyProfile &profile)
{
    // An empty profile with a corpus size of 0 passes, since it has no entry whose share would
    // need the division.
    if (profile.corpusSize == 0 && !profile.entries.empty())
        throw ProfileError(ProfileProblem::ZeroCorpusSize, profile.entries.front().sequence);
    QHash<QStringView, bool> seen;
    seen.reserve(qsizetype(profile.entries.size()));
    for (const Frequency &entry : profile.entries) {
        if (seen.contains(entry.sequence))
            throw ProfileError(ProfileProblem::DuplicateSequence, entry.sequence);
        seen.insert(entry.sequence, true);
    }
}

std::vector<PreparedProfile> Prepare(std::span<const std::optional<FrequencyProfile>> profiles)
{
    std::vector<PreparedProfile> prepared(profiles.size());
    // The keys are views into the caller's profiles, which must stay unchanged while this runs.
    // Numbers are handed out from 0 in order of first meeting, so the map's size is the next free
    // number.
    QHash<QStringView, int> numbers;
    for (size_t position = 0; position < profiles.size(); ++position) {
        if (!profiles[position])
            continue;
        const FrequencyProfile &profile = *profiles[position];
        WithLanguagePosition(int(position), [&] { CheckProfile(profile); });
        PreparedProfile &ready = prepared[position];
        ready.ids.reserve(profile.entries.size());
        ready.shares.reserve(profile.entries.size());
        for (const Frequency &entry : profile.entries) {
            const auto found = numbers.constFind(entry.sequence);
            const int id = found != numbers.cend() ? *found : int(numbers.size());
            if (found == numbers.cend())
                numbers.insert(entry.sequence, id);
            ready.ids.push_back(id);
            ready.shares.push_back(FifteenDigits(double(entry.value) / double(profile.corpusSize)));
        }
    }
    // This needs a second pass: the width of shareOf is known only once every profile has been
    // numbered. A language without a profile gets a full row of Absent and no ids, so its distance
    // to another is the root of that other's summed squares, and 0 to another such language.
    for (PreparedProfile &ready : prepared) {
        ready.shareOf.assign(size_t(numbers.size()), Absent);
        for (size_t k = 0; k < ready.ids.size(); ++k)
            ready.shareOf[size_t(ready.ids[k])] = ready.shares[k];
    }
    return prepared;
}

// ProfileDistance(p, q) over prepared profiles: the same terms, summed in the
// same order (p's n-grams, then those only q has), so the same double.
double PreparedDistance(const PreparedProfile &p, const PreparedProfile &q)
{
    double sum = 0.0;
    for (size_t k = 0; k < p.ids.size(); ++k) {
        // With shares 0.3 and 0.1 the term is 0.2 squared, 0.04; if q lacks the n-gram, p's whole
        // share counts, 0.09.
        const double other = q.shareOf[size_t(p.ids[k])];
        const double v = std::isnan(other) ? p.shares[k] : FifteenDigits(std::abs(p.shares[k] - other));
        sum += v * v;
    }
    for (size_t k = 0; k < q.ids.size(); ++k) {
        if (std::isnan(p.shareOf[size_t(q.ids[k])])) {
            const double v = q.shares[k];
            sum += v * v;
        }
    }
    return std::sqrt(sum);
}

// Light for far, dark for close: a blue scale that stays readable in grey.
constexpr ShadeColour ShadeStops[] = {
    {8, 48, 107}, {33, 113, 181}, {107, 174, 214}, {198, 219, 239}, {247, 251, 255},
};

}  // namespace

int SimilarityMatrix::closestIndex() const
{
    int closest = std::numeric_limits<int>::max();
    for (int i = 0; i < m_size; ++i) {
        for (int j = i + 1; j < m_size; ++j)
            closest = std::min(closest, index(i, j));
    }
    // With fewer than two languages no pair lowers the starting maximum, so 0 is returned in its
    // place.
    return m_size < 2 ? 0 : closest;
}

int SimilarityMatrix::farthestIndex() const
{
    int farthest = 0;
    for (int i = 0; i < m_size; ++i) {
        for (int j = i + 1; j < m_size; ++j)
            farthest = std::max(farthest, index(i, j));
    }
    return farthest;
}

void SimilarityMatrix::set(int first, int second, double distance)
{
    // Both cells are written so that readers need not care about argument order. Calls for
    // different pairs touch different elements, which lets threads call this without a lock.
    m_distances[size_t(first) * size_t(m_size) + size_t(second)] = distance;
    m_distances[size_t(second) * size_t(m_size) + size_t(first)] = distance;
    const int index = SimilarityIndex(distance);
    m_indices[size_t(first) * size_t(m_size) + size_t(second)] = index;
    m_indices[size_t(second) * size_t(m_size) + size_t(first)] = index;
}

SimilarityMatrix SimilarityMatrixOf(std::span<const std::optional<FrequencyProfile>> profiles, int threads)
{
    const std::vector<PreparedProfile> prepared = Prepare(profiles);
    const int size = int(profiles.size());
    SimilarityMatrix matrix(size);
    // Each thread takes the next row left; every row writes cells of its own.
    std::atomic<int> nextRow = 0;
    // Rows get shorter as first grows, so taking them one at a time balances the load better than
    // equal blocks would. The lower bound keeps one thread even for an empty matrix. The diagonal
    // is not visited and stays at the 0 it was constructed with.
    RunOnThreads(std::max(1, std::min(threads, size)), [&] {
        for (int first = nextRow++; first < size; first = nextRow++) {
            for (int second = first + 1; second < size; ++second)
                matrix.set(first, second, PreparedDistance(prepared[size_t(first)], prepared[size_t(second)]));
        }
    });
    return matrix;
}

SimilarityMatrix StoredSimilarity(const LanguageDatabase &database)
{
    std::vector<std::optional<FrequencyProfile>> profiles(size_t(database.languageCount()));
    for (int position = 0; position < database.languageCount(); ++position)
        profiles[size_t(position)] = database.storedProfile(position);
    return SimilarityMatrixOf(profiles, UsableThreads(8));
}

LanguageMap MapOfUsableLanguages(const LanguageDatabase &database)
{
    LanguageMap map;
    std::vector<std::optional<FrequencyProfile>> profiles;
    for (int position = 0; position < database.languageCount(); ++position) {
        try {
            // If reading throws, neither list has grown, so profiles and map.positions stay in
            // step.
            profiles.push_back(database.storedProfile(position));
            map.positions.push_back(position);
        } catch (const ProfileError &) {
        }
    }
    // Each failure names the place of one more profile to leave out.
    for (;;) {
        try {
            map.matrix = SimilarityMatrixOf(profiles, UsableThreads(8));
            break;
        } catch (const ProfileError &error) {
            // The place counts within the shortened list, not the database. If positions 0, 2 and
            // 3 are left and place 1 fails, database position 2 goes. Erasing from both lists
            // keeps them aligned, and as each failure shortens them the loop ends, at the latest
            // with an empty matrix.
            const auto place = size_t(error.languagePosition());
            profiles.erase(profiles.begin() + qsizetype(place));
            map.positions.erase(map.positions.begin() + qsizetype(place));
        }
    }
    map.order = SimilarityOrder(map.matrix);
    return map;
}

const LanguageMap &KeptLanguageMap::of(const LanguageDatabase &database)
{
    std::vector<quint64> revisions(size_t(std::max(database.languageCount(), 0)));
    for (size_t position = 0; position < revisions.size(); ++position)
        revisions[position] = database.profileRevision(int(position));
    // Vectors of different length compare unequal, so a changed language count also triggers a
    // rebuild. The returned reference is to m_map, which a later call may overwrite.
    if (!m_kept || revisions != m_revisions) {
        m_kept = false;  // until the new one is made: a failure keeps none
        m_map = MapOfUsableLanguages(database);
        m_revisions = std::move(revisions);
        m_kept = true;
    }
    return m_map;
}

std::vector<int> SimilarityOrder(const SimilarityMatrix &matrix)
{
    const int size = matrix.size();
    if (size == 0)
        return {};
    // Cluster a keeps its slot when b joins it; the distance of two clusters
    // is the mean over their pairs of languages.
    std::vector<std::vector<int>> leaves(static_cast<size_t>(size));
    std::vector<double> between(size_t(size) * size_t(size));
    std::vector<int> members(size_t(size), 1);
    std::vector<bool> alive(size_t(size), true);
    for (int i = 0; i < size; ++i) {
        leaves[size_t(i)] = {i};
        for (int j = 0; j < size; ++j)
            between[size_t(i) * size_t(size) + size_t(j)] = matrix.distance(i, j);
    }
    const auto cell = [&](int i, int j) -> double & { return between[size_t(i) * size_t(size) + size_t(j)]; };

    for (int merge = 1; merge < size; ++merge) {
        int a = -1;
        int b = -1;
        for (int i = 0; i < size; ++i) {
            for (int j = i + 1; alive[size_t(i)] && j < size; ++j) {
                // The strict comparison leaves ties with the pair found first. As j starts above
                // i, a is always below b, so the lower slot survives.
                if (alive[size_t(j)] && (a < 0 || cell(i, j) < cell(a, b))) {
                    a = i;
                    b = j;
                }
            }
        }
        std::vector<int> left = leaves[size_t(a)];
        std::vector<int> right = leaves[size_t(b)];
        // Of the four turns of the two halves, the one whose meeting languages
        // are closest; on a tie the earlier, so unturned halves win.
        struct Turn {
            bool left;
            bool right;
        };
        constexpr Turn Turns[] = {{false, false}, {false, true}, {true, false}, {true, true}};
        const Turn *best = nullptr;
        double bestGap = 0;
        // For halves {0, 1} and {2, 3} the turns compare the pairs 1-2, 1-3, 0-2 and 0-3.
        for (const Turn &turn : Turns) {
            const int leftEnd = turn.left ? left.front() : left.back();
            const int rightStart = turn.right ? right.back() : right.front();
            const double gap = matrix.distance(leftEnd, rightStart);
            if (!best || gap < bestGap) {
                best = &turn;
                bestGap = gap;
            }
        }
        if (best->left)
            std::reverse(left.begin(), left.end());
        if (best->right)
            std::reverse(right.begin(), right.end());
        left.insert(left.end(), right.begin(), right.end());
        leaves[size_t(a)] = std::move(left);
        leaves[size_t(b)].clear();

        // Weighting by size keeps the mean over language pairs: clusters of 2 and 1 at distances
        // 0.3 and 0.6 from c give (0.6 + 0.6) / 3 = 0.4. Sizes and alive flags must change only
        // after this loop, which needs the old ones.
        const double na = members[size_t(a)];
        const double nb = members[size_t(b)];
        for (int c = 0; c < size; ++c) {
            if (alive[size_t(c)] && c != a && c != b)
                cell(a, c) = cell(c, a) = (na * cell(a, c) + nb * cell(b, c)) / (na + nb);
        }
        members[size_t(a)] += members[size_t(b)];
        alive[size_t(b)] = false;
    }
    // Slot 0 is never the one absorbed, so after size - 1 merges it holds every position.
    return leaves.front();
}

ShadeColour SimilarityShade(int index, int closest, int farthest)
{
    double t = farthest > closest ? double(index - closest) / double(farthest - closest) : 0.0;
    // A language's index with itself can lie below closest; clamping gives it the darkest colour.
    t = std::clamp(t, 0.0, 1.0);
    constexpr int stops = int(std::size(ShadeStops));
    const double place = t * (stops - 1);
    // At t = 1 place is 4, the last stop; capping low at 3 keeps low + 1 inside the array, and
    // part = 1 then yields exactly the lightest colour. With closest 10, farthest 50 and index 25,
    // place is 1.5, halfway between the second and third stops: red 70, green 144, blue 198.
    const int low = std::min(int(place), stops - 2);
    const double part = place - low;
    const auto mix = [part](int from, int to) { return int(std::lround(from + (to - from) * part)); };
    const ShadeColour &from = ShadeStops[low];
    const ShadeColour &to = ShadeStops[low + 1];
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

}  // namespace quendra
