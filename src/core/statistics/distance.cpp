#include "core/statistics/distance.h"

#include "core/statistics/decimals_p.h"

#include <QHash>
#include <QStringView>

#include <charconv>
#include <cmath>
#include <vector>

namespace quendra {

namespace {

// Where each n-gram of one profile stands among its entries.
using EntryPositions = QHash<QStringView, qsizetype>;

void EnterPosition(EntryPositions &positions, const QString &sequence, qsizetype position)
{
    if (positions.contains(sequence))
        throw ProfileError(ProfileProblem::DuplicateSequence, sequence);
    positions.insert(sequence, position);
}

// The CorpusSize is needed only for a profile's entries: an empty profile with
// CorpusSize 0 is valid.
double RelativeFrequency(const Frequency &entry, const FrequencyProfile &profile)
{
    if (profile.corpusSize == 0)
        throw ProfileError(ProfileProblem::ZeroCorpusSize, entry.sequence);
    return double(entry.value) / double(profile.corpusSize);
}

}  // namespace

double FifteenDigits(double value)
{
    // Far from overflow the written digits are read back without any text;
    // near it reading fails and leaves the value as it was.
    if (std::abs(value) < 1e300) [[likely]]
        return ReadBack(WrittenDecimalOf(value));
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    double read = value;
    std::from_chars(text, written.ptr, read);
    return read;
}

// Every difference is written into a difference profile as text and summed
// from there; the differences below are those texts read back.
double ProfileDistance(const FrequencyProfile *first, const FrequencyProfile *second)
{
    static const FrequencyProfile absent;
    const FrequencyProfile &p = first ? *first : absent;
    const FrequencyProfile &q = second ? *second : absent;

    EntryPositions positionsInSecond;
    positionsInSecond.reserve(qsizetype(q.entries.size()));
    for (size_t i = 0; i < q.entries.size(); ++i)
        EnterPosition(positionsInSecond, q.entries[i].sequence, qsizetype(i));

    std::vector<double> differences;
    differences.reserve(p.entries.size() + q.entries.size());
    EntryPositions positionsInFirst;
    positionsInFirst.reserve(qsizetype(p.entries.size()));
    for (size_t i = 0; i < p.entries.size(); ++i) {
        const Frequency &f = p.entries[i];
        const auto shared = positionsInSecond.constFind(f.sequence);
        double difference;
        if (shared == positionsInSecond.cend()) {
            difference = RelativeFrequency(f, p);
        } else {
            const double a = FifteenDigits(RelativeFrequency(f, p));
            const double b = FifteenDigits(RelativeFrequency(q.entries[size_t(*shared)], q));
            difference = std::abs(a - b);
        }
        differences.push_back(FifteenDigits(difference));
        EnterPosition(positionsInFirst, f.sequence, qsizetype(i));
    }
    for (const Frequency &g : q.entries) {
        if (!positionsInFirst.contains(g.sequence))
            differences.push_back(FifteenDigits(RelativeFrequency(g, q)));
    }

    double sum = 0.0;
    for (double v : differences)
        sum += v * v;
    return std::sqrt(sum);
}

}  // namespace quendra
