#include "cli/toolmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/prctl.h>

// quendra-cli-network: the tool with the commands that need the network,
// which the tool runs in its own place for them, its own path first.
int main(int argc, char *argv[])
{
    // ps, top and killall know the process by the tool's name, as before.
    prctl(PR_SET_NAME, "quendra-cli");
    return quendra::cli::ToolMain(argc, argv, [](char *arguments[]) {
        // The tool's folder; run by hand, this program's own.
        const QFileInfo tool(QFile::decodeName(arguments[0]));
        return tool.isAbsolute() ? tool.absolutePath() : QCoreApplication::applicationDirPath();
    });
}
