#pragma once

#include "shared/toolrun.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The suites that include this name the tool's program in QUENDRA_CLI_PROGRAM.

namespace quendra {

// The tool started as a program of its own, as a script starts it.
inline std::unique_ptr<QProcess> StartTool(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(QUENDRA_CLI_PROGRAM), arguments);
    return process;
}

// Gives a started tool its standard input and waits for it to end; one still
// running after a minute is stopped.
inline ToolRun FinishTool(QProcess &process, const QByteArray &input = {})
{
    if (!input.isEmpty()) {
        process.write(input);
        // Without an event loop the input leaves only when waited for.
        process.waitForBytesWritten();
    }
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

inline ToolRun RunToolProcess(const QStringList &arguments, const QByteArray &input = {})
{
    const auto process = StartTool(arguments);
    return FinishTool(*process, input);
}

}  // namespace quendra
