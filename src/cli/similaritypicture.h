#pragma once

#include "core/statistics/similarity.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quendra::cli {

// The similarity map as an SVG picture that any browser shows: a title, the
// languages in order down the left and across the top (labels by position),
// each cell shaded and numbered with the pair's similarity index, and the
// colour scale below. Every label and the title are escaped for XML.
QString SimilarityPicture(const SimilarityMatrix &matrix, const std::vector<int> &order, const QStringList &labels,
                          const QString &title);

}  // namespace quendra::cli
