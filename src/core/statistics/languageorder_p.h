#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace quendra {

class StoredIndex;
class Sorter;

// The stage "order" of a ranking: from one distance per language position to
// the positions closest first. Each distance is first written as its Distance
// element holds it (15 significant digits, read back), and distances is left
// holding those values. The order is that of the sort entries: the number
// rounded to six decimals, then the code as the sorter orders it, then
// document order.

// Through the sorter itself (cleared first), which keeps the entries.
void OrderThroughSorter(std::vector<double> &distances, const std::vector<QString> &codes, Sorter &orderList,
                        std::vector<int> &order);

// The same without any text: by the whole number of millionths the entry's
// digits spell, ties in the index's code places (keys is room kept between
// texts). False, with nothing changed,
// where a distance has no such number of at most six integer digits; the
// sorter then decides. Only the closest `ordered` languages are ordered
// (order holds their positions alone), and only the closest `written` of them
// have their distance written so; the other distances stay as given. The
// languages marked in leftOut (per position, where given) are not ordered
// at all: the order is that of the others as if all had been ordered.
bool OrderByNumbers(std::vector<double> &distances, const StoredIndex &index, std::vector<quint64> &keys,
                    std::vector<int> &order, size_t ordered = SIZE_MAX, size_t written = SIZE_MAX,
                    const quint8 *leftOut = nullptr);

}  // namespace quendra
