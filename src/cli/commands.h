#pragma once

#include "cli/toolsetup.h"

#include <QStringList>

class QIODevice;

namespace quendra::cli {

// Runs one command line (without the program name). Results go to output,
// messages to error; standard input is read from input.
int RunTool(const QStringList &arguments, const ToolSetup &setup, QIODevice &input, QIODevice &output,
            QIODevice &error);

}  // namespace quendra::cli
