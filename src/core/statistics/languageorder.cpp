#include "core/statistics/languageorder_p.h"

#include "core/statistics/decimals_p.h"
#include "core/statistics/distance.h"
#include "core/statistics/storedindex_p.h"
#include "core/statistics/sorter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quendra {

namespace {

constexpr int IntegerDigits = 6;
constexpr int Decimals = 6;

// The distance as its Distance element holds it, where its written digits are
// certain without text: zero or a normal double well inside the range, for
// which writing the value read back gives the same digits.
std::optional<WrittenDecimal> certainDigits(double distance)
{
    if (!std::isfinite(distance) || std::abs(distance) >= 1e300)
        return std::nullopt;
    const WrittenDecimal written = WrittenDecimalOf(distance);
    if (written.significand != 0 && std::abs(ReadBack(written)) < std::numeric_limits<double>::min())
        return std::nullopt;
    return written;
}

// Up to this many closest languages are picked in one pass over the keys;
// more are left to a partial sort.
constexpr size_t SmallSelection = 16;

// The count smallest keys, smallest first, to the front of keys (count from 1
// to SmallSelection, below keys.size()); the order of the rest is lost.
void SelectSmallest(std::vector<quint64> &keys, size_t count)
{
    quint64 smallest[SmallSelection];
    for (size_t i = 0; i < count; ++i) {
        size_t j = i;
        for (; j > 0 && smallest[j - 1] > keys[i]; --j)
            smallest[j] = smallest[j - 1];
        smallest[j] = keys[i];
    }
    for (size_t i = count; i < keys.size(); ++i) {
        const quint64 key = keys[i];
        if (key >= smallest[count - 1])
            continue;
        size_t j = count - 1;
        for (; j > 0 && smallest[j - 1] > key; --j)
            smallest[j] = smallest[j - 1];
        smallest[j] = key;
    }
    std::copy(smallest, smallest + count, keys.begin());
}

}  // namespace

void OrderThroughSorter(std::vector<double> &distances, const std::vector<QString> &codes, Sorter &orderList,
                        std::vector<int> &order)
{
    orderList.clear();
    QString entry;
    for (size_t position = 0; position < distances.size(); ++position) {
        entry.resize(0);
        if (const std::optional<WrittenDecimal> written = certainDigits(distances[position])) {
            distances[position] = ReadBack(*written);
            AppendFixed(entry, *written, IntegerDigits, Decimals, orderList.decimalPoint());
        } else {
            distances[position] = FifteenDigits(distances[position]);
            entry = FormatFixed(distances[position], IntegerDigits, Decimals, orderList.locale());
        }
        entry += u' ';
        entry += codes[position];
        orderList.add(QStringView(entry));
    }
    // The entries went in in document order, so each one's place in that
    // order is its language's position.
    order.clear();
    for (qsizetype i = 0; i < orderList.count(); ++i)
        order.push_back(int(orderList.addedAs(i)));
}

bool OrderByNumbers(std::vector<double> &distances, const StoredIndex &index, std::vector<quint64> &orderKeys,
                    std::vector<int> &order, size_t ordered, size_t written, const quint8 *leftOut)
{
    // millionths in the high bits, the code place in the low ones
    constexpr int PlaceBits = 24;
    constexpr quint64 LargestMillionths = 999'999'999'999;  // six integer digits
    const size_t count = distances.size();
    if (count > (size_t(1) << PlaceBits))
        return false;
    orderKeys.resize(count);
    // The rare distances that need their written digits, out of the loop.
    const auto writtenMillionths = [](double distance) -> std::optional<quint64> {
        const std::optional<WrittenDecimal> written = certainDigits(distance);
        if (!written || written->negative)
            return std::nullopt;
        const std::optional<quint64> rounded = RoundedWhole(*written, Decimals, HalfRounding::AwayFromZero);
        if (!rounded || *rounded > LargestMillionths)
            return std::nullopt;
        return rounded;
    };
    const double *const values = distances.data();
    quint64 *const keys = orderKeys.data();
    size_t keyed = 0;
    for (size_t position = 0; position < count; ++position) {
        if (leftOut && leftOut[position])
            continue;
        const double distance = values[position];
        // The written digits round as the distance itself does unless the
        // distance lies near a half millionth: they differ from it by at most
        // 5e-15 of it.
        const double scaled = distance * 1e6;
        const qint64 whole = distance >= 1e-8 && distance < 1e3 ? qint64(scaled) : 0;
        const double aboveHalf = scaled - double(whole) - 0.5;
        quint64 millionths = 0;
        if (whole != 0 && std::abs(aboveHalf) > 1e-5) {
            millionths = quint64(whole) + quint64(aboveHalf > 0);
        } else {
            const std::optional<quint64> written = writtenMillionths(distance);
            if (!written)
                return false;
            millionths = *written;
        }
        keys[keyed++] = millionths << PlaceBits | index.codePlace(position);
    }
    orderKeys.resize(keyed);
    // Keys are unique (the code place), so the closest few are the same
    // whether the rest is ordered or not.
    const size_t shown = std::min(ordered, keyed);
    const auto closest = orderKeys.begin() + std::ptrdiff_t(shown);
    if (shown == keyed)
        std::sort(orderKeys.begin(), orderKeys.end());
    else if (shown > 0 && shown <= SmallSelection)
        SelectSmallest(orderKeys, shown);
    else
        std::partial_sort(orderKeys.begin(), closest, orderKeys.end());
    order.clear();
    for (auto key = orderKeys.begin(); key != closest; ++key)
        order.push_back(int(index.positionAtPlace(quint32(*key & ((quint64(1) << PlaceBits) - 1)))));
    // Writing 15 digits is the dear part of ordering and the keys above need
    // none, so only the distances a reader gets are written.
    for (size_t place = 0; place < std::min(shown, written); ++place) {
        double &distance = distances[size_t(order[place])];
        distance = ReadBack(WrittenDecimalOf(distance));
    }
    return true;
}

}  // namespace quendra
