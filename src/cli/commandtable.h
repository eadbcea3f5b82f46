#pragma once

#include "cli/context.h"

namespace quendra::cli {

// The commands, one group a file; the help texts are the tool's manual
// (docs/cli.md tells the same at length), their options' in options.cpp.
extern const Command IdentifyCommand;   // identifycommand.cpp
extern const Command TrainCommand;      // trainingcommands.cpp
extern const Command AddCommand;
extern const Command RepairCommand;
extern const Command LanguagesCommand;  // browsingcommands.cpp
extern const Command NgramsCommand;
extern const Command CompareCommand;
extern const Command SimilarityCommand;
extern const Command TranslateCommand;  // translatecommand.cpp
extern const Command ServeCommand;      // servecommand.cpp

}  // namespace quendra::cli
