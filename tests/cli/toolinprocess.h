#pragma once

#include "cli/commands.h"

#include "shared/toolrun.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quendra {

// Runs one command line of the tool in the test process, standardInput as its
// standard input.
inline ToolRun RunToolInProcess(const QStringList &arguments, const cli::ToolSetup &setup,
                                const QByteArray &standardInput = {})
{
    QByteArray inputBytes = standardInput;
    QBuffer input(&inputBytes);
    QBuffer output;
    QBuffer error;
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    error.open(QIODevice::WriteOnly);
    ToolRun result;
    result.status = cli::RunTool(arguments, setup, input, output, error);
    result.output = QString::fromUtf8(output.data());
    result.error = QString::fromUtf8(error.data());
    return result;
}

}  // namespace quendra
