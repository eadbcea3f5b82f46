#pragma once

#include <QStringView>

#include <vector>

namespace quendra {

// The sentence boundaries QTextBoundaryFinder finds inside text (neither at
// its start nor at its end), in UTF-16 units, ascending, into boundaries.
// The finder is shown only the stretches around characters that may end a
// sentence, each from just after a letter and a space to just after the
// next letter and space: the finder goes on from there as at the start of a
// text and puts no boundary there, so the boundaries are those it finds in
// the whole text, at a fraction of the cost. room is the finder's, kept from
// text to text.
void FindSentenceBoundaries(QStringView text, std::vector<qsizetype> &boundaries, std::vector<unsigned char> &room);

}  // namespace quendra
