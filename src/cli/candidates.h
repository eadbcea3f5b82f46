#pragma once

#include "cli/options.h"

namespace quendra {
class LanguageDatabase;
}

namespace quendra::cli {

// --only CODES and --ignore CODES (joined by ","; written as --codes says):
// takes every other language out of the database as it was read, so that the
// ranking never sees them. Throws CommandFailure for a code no language has,
// and when no language is left.
void RestrictCandidates(LanguageDatabase &database, const Options &options);

}  // namespace quendra::cli
