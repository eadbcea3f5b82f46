#include "statisticslist.h"

#include "decimals.h"
#include "sorter.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quendra {

QStringList StatisticsLines(const FrequencyProfile *profile, Sorter &orderList)
{
    orderList.clear();
    if (!profile)
        return {};
    const QLocale &locale = orderList.locale();
    for (const Frequency &entry : profile->entries) {
        if (profile->corpusSize == 0)
            throw ProfileError(ProfileProblem::ZeroCorpusSize, entry.sequence);
        const double share = double(entry.value) / double(profile->corpusSize);
        orderList.add(FormatFixed(share, 1, 6, locale) + u' ' + entry.sequence);
    }

    QStringList lines;
    lines.reserve(orderList.count());
    for (qsizetype n = orderList.count() - 1; n >= 0; --n) {
        const QString &entry = orderList.at(n);
        const qsizetype space = entry.indexOf(u' ');
        const double share = ReadFixed(entry.first(space), locale);
        lines.append(FormatFixed(share * 100.0, 1, 2, locale) + QLatin1String("% ") + entry.sliced(space + 1));
    }
    return lines;
}

int SimilarityIndex(double distance)
{
    if (!std::isfinite(distance))
        return std::numeric_limits<int>::max();
    const RoundedDecimal rounded = roundDecimal(distance, 2, HalfRounding::ToEven);
    long long index = 0;
    const auto read = std::from_chars(rounded.digits.data(), rounded.digits.data() + rounded.digits.size(), index);
    if (read.ec != std::errc() || index > std::numeric_limits<int>::max())
        index = std::numeric_limits<int>::max();
    return rounded.negative ? -int(index) : int(index);
}

}  // namespace quendra
