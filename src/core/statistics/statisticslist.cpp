/*
 * Formats a profile as percentage lines, largest share first, and turns a distance into a bounded
 * integer index. The lines are sorted as text by the caller's Sorter, which is emptied first and
 * still holds the sort entries afterwards.
 */
#include "core/statistics/statisticslist.h"

#include "core/statistics/decimals_p.h"
#include "core/statistics/sorter.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quendra {

QStringList StatisticsLines(const FrequencyProfile *profile, Sorter &orderList)
{
    orderList.clear();
    if (!profile)
        return {};
    const QString &separator = orderList.decimalPoint();
    QString text;
    for (const Frequency &entry : profile->entries) {
        if (profile->corpusSize == 0)
            throw ProfileError(ProfileProblem::ZeroCorpusSize, entry.sequence);
        const double share = double(entry.value) / double(profile->corpusSize);
        // One string serves every entry; the Sorter receives a view and copies it.
        text.resize(0);
        AppendFixed(text, share, 1, 6, separator);
        text += u' ';
        text += entry.sequence;
        orderList.add(QStringView(text));
    }

    QStringList lines;
    lines.reserve(orderList.count());
    // The Sorter ascends, so reading from the end puts the largest share first.
    for (qsizetype n = orderList.count() - 1; n >= 0; --n) {
        const QString &entry = orderList.at(n);
        // Only the first space separates the number, so spaces inside the n-gram survive. The
        // percentage comes from the share as written: 0.123456 becomes 12.35.
        const qsizetype space = entry.indexOf(u' ');
        const double share = ReadFixed(QStringView(entry).first(space), separator);
        QString line;
        line.reserve(entry.size() + 8);
        AppendFixed(line, share * 100.0, 1, 2, separator);
        line += QLatin1String("% ");
        line += QStringView(entry).sliced(space + 1);
        lines.append(std::move(line));
    }
    return lines;
}

int SimilarityIndex(double distance)
{
    // NaN and both infinities count as farthest.
    if (!std::isfinite(distance))
        return std::numeric_limits<int>::max();
    const RoundedDecimal rounded = RoundDecimal(distance, 2, HalfRounding::ToEven);
    long long index = 0;
    const auto read = std::from_chars(rounded.digits.data(), rounded.digits.data() + rounded.digits.size(), index);
    // Unreadable or too large values are capped, which also keeps the negation below within int.
    if (read.ec != std::errc() || index > std::numeric_limits<int>::max())
        index = std::numeric_limits<int>::max();
    return rounded.negative ? -int(index) : int(index);
}

}  // namespace quendra
