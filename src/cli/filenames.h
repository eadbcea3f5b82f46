#pragma once

#include <QByteArray>
#include <QString>

namespace quendra::cli {

// The file names of the command line are the system's bytes, which need not
// be UTF-8 (a name from an old Latin-1 disk, "bad\xE9.txt"). The tool keeps
// each argument as text whose bytes outside well-formed UTF-8 stand as
// U+DC80 plus the byte (unpaired surrogates, which no decoded text holds), so
// that the name opens the very file it was.

// An argument as the tool keeps it.
QString DecodeArgument(const char *argument);
// The system's bytes of a name the tool keeps.
QByteArray EncodeFileName(const QString &name);
// The name for messages and output: each kept byte shown as U+FFFD.
QString ShownFileName(const QString &name);

}  // namespace quendra::cli
