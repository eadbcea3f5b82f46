#include "cli/context.h"
#include "cli/networkcommands.h"
#include "cli/toolmain.h"

#include "core/database/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

#ifndef QUENDRA_RELATIVE_LIBEXECDIR
#define QUENDRA_RELATIVE_LIBEXECDIR ""
#endif

namespace {

char **ToolArguments = nullptr;

constexpr char CompanionName[] = "quendra-cli-network";

// The commands that need the network run in the companion program, which
// takes this process over: the same process, standard streams, signals and
// exit status, and the same command line, read again there. It is found
// beside the tool (the build tree, a portable copy), else where an install
// puts it relative to the tool's folder; never on a search path. Its first
// argument is the tool's own path, which it takes the program folder from.
void HandOver(quendra::cli::Context &)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QByteArray tool = QFile::encodeName(QCoreApplication::applicationFilePath());
    std::vector<char *> arguments{const_cast<char *>(tool.constData())};
    for (char **argument = ToolArguments + 1; *argument; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);

    QStringList places{quendra::FileInFolder(folder, QLatin1String(CompanionName))};
    if (const QString relative = QStringLiteral(QUENDRA_RELATIVE_LIBEXECDIR); !relative.isEmpty())
        places.append(QDir::cleanPath(quendra::FileInFolder(folder, relative + u'/' + QLatin1String(CompanionName))));
    QString tried;
    int failure = 0;
    for (const QString &place : places) {
        execv(QFile::encodeName(place).constData(), arguments.data());
        failure = errno;
        tried = place;
        if (failure != ENOENT)
            break;
    }
    throw quendra::cli::CommandFailure{
        QStringLiteral("%1 could not be run: %2").arg(tried, QString::fromLocal8Bit(std::strerror(failure)))};
}

}  // namespace

namespace quendra::cli {

void RunTranslate(const Options &, Context &context)
{
    HandOver(context);
}

void RunServe(const Options &, Context &context)
{
    HandOver(context);
}

}  // namespace quendra::cli

int main(int argc, char *argv[])
{
    ToolArguments = argv;
    return quendra::cli::ToolMain(argc, argv, [](char *[]) { return QCoreApplication::applicationDirPath(); });
}
