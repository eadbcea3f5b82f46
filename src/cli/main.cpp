#include "cli/commands.h"
#include "cli/filenames.h"

#include "core/database/programfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    quendra::SetProgramNames();

    QFile input;
    QFile output;
    QFile error;
    // Unbuffered: the tool gathers its output itself and flushes where it matters.
    input.open(fileno(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered);
    output.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    error.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);

    const QString programFolder = QCoreApplication::applicationDirPath();
    quendra::cli::ToolSetup setup;
    setup.programFolder = programFolder;
    setup.dataFolder = [programFolder] { return quendra::ChooseDataFolder(programFolder); };
    setup.cacheFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); };

    // From the bytes themselves: a file name need not be UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(quendra::cli::DecodeArgument(argv[i]));
    return quendra::cli::RunTool(arguments, setup, input, output, error);
}
