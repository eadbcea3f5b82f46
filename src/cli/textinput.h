#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>

class QIODevice;

namespace quendra::cli {

// One input of the tool: a file, or standard input for "-", read as UTF-8
// (a byte-order mark is dropped, malformed bytes become U+FFFD).
class TextInput {
public:
    // Throws CommandFailure when the file cannot be opened.
    TextInput(const QString &name, QIODevice &standardInput);

    const QString &name() const { return m_name; }
    bool isStandardInput() const { return m_device == m_standardInput; }

    // The whole remaining text. Throws CommandFailure on a read error.
    QString readAll();
    // The next line without its line break (LF or CR LF); false at the end.
    bool readLine(QString &line);

private:
    void checkReadError() const;

    QString m_name;
    QFile m_file;
    QIODevice *m_standardInput;
    QIODevice *m_device;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

}  // namespace quendra::cli
