#pragma once

#include "cli/options.h"

namespace quendra::cli {

struct Context;

// The commands that need the network. The tool links neither Qt Network nor
// the HTTP server, which would cost every run of it their loading: its own
// definitions (handover.cpp) run the companion program quendra-cli-network
// in its place with the same command line; the companion's, and the tests',
// run the commands themselves (translatecommand.cpp, servecommand.cpp).
void RunTranslate(const Options &options, Context &context);
void RunServe(const Options &options, Context &context);

}  // namespace quendra::cli
