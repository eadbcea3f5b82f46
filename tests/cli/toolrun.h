#pragma once

#include "cli/commands.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quendra {

// What one run of the tool gave back: its exit status and what it wrote.
struct ToolRun {
    int status = -1;
    QString output;
    QString error;
};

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
