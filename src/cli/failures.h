#pragma once

#include <QString>

namespace quendra::cli {

// A mistake in the command line: the tool says what and exits with WrongUsage.
struct UsageError {
    QString message;
};

// A command that cannot be carried out: the tool says why and exits with Failure.
struct CommandFailure {
    QString message;
};

// Some of the inputs could not be read: each was reported and the others
// answered, and the tool ends with WrongUsage, as grep does.
struct InputsUnread {};

}  // namespace quendra::cli
