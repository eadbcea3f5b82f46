#pragma once

#include "cli/options.h"

#include <QString>

#include <vector>

namespace quendra {
class LanguageDatabase;
}

namespace quendra::cli {

// --only CODES and --ignore CODES (joined by ","; written as --codes says):
// takes every other language out of the database as it was read, so that the
// ranking never sees them. Throws CommandFailure for a code no language has,
// and when no language is left.
void RestrictCandidates(LanguageDatabase &database, const Options &options);
// The same over the codes of the languages in document order: the positions
// kept, in that order.
std::vector<size_t> KeptCandidates(const std::vector<QString> &codes, const Options &options);

}  // namespace quendra::cli
