#include "cli/toolmain.h"

#include "cli/commands.h"
#include "cli/filenames.h"

#include "core/database/programfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace quendra::cli {

int ToolMain(int argc, char *argv[], QString (*programFolder)(char *argv[]))
{
    QCoreApplication application(argc, argv);
    SetProgramNames();

    QFile input;
    QFile output;
    QFile error;
    // Unbuffered: the tool gathers its output itself and flushes where it matters.
    input.open(fileno(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered);
    output.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    error.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);

    const QString folder = programFolder(argv);
    ToolSetup setup;
    setup.programFolder = folder;
    setup.dataFolder = [folder] { return ChooseDataFolder(folder); };
    setup.cacheFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); };

    // From the bytes themselves: a file name need not be UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeArgument(argv[i]));
    return RunTool(arguments, setup, input, output, error);
}

}  // namespace quendra::cli
