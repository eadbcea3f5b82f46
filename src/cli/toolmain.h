#pragma once

#include <QString>

namespace quendra::cli {

// The tool's process around RunTool: Qt's application, the standard streams,
// the program's folders and the command line decoded from argv; returns the
// exit status. programFolder names the folder the tool's files are found in
// (asked once Qt's application is made).
int ToolMain(int argc, char *argv[], QString (*programFolder)(char *argv[]));

}  // namespace quendra::cli
