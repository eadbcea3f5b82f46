#pragma once

namespace quendra {

class MainWindow;

// Starts window and runs the program until it ends, by its closing or by a
// stop signal (SIGTERM, SIGINT, SIGHUP), which ends it through the same
// shut-down. Returns the status the program ends with.
int RunProgram(MainWindow &window);

}  // namespace quendra
