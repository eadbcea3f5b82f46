#include "cli/textinput.h"

#include "cli/arguments.h"

#include <QFileInfo>

namespace quendra::cli {

TextInput::TextInput(const QString &name, QIODevice &standardInput)
    : m_name(name)
    , m_file(name)
    , m_standardInput(&standardInput)
    , m_device(&standardInput)
{
    if (name == QLatin1String("-"))
        return;
    if (QFileInfo(name).isDir())
        throw CommandFailure{QStringLiteral("cannot read %1: it is a folder").arg(name)};
    if (!m_file.open(QIODevice::ReadOnly))
        throw CommandFailure{QStringLiteral("cannot read %1: %2").arg(name, m_file.errorString())};
    m_device = &m_file;
}

QString TextInput::readAll()
{
    const QByteArray bytes = m_device->readAll();
    checkReadError();
    return m_decoder.decode(bytes);
}

bool TextInput::readLine(QString &line)
{
    const QByteArray bytes = m_device->readLine();
    if (bytes.isEmpty()) {
        checkReadError();
        return false;
    }
    // Decoded with its line break, so that a malformed sequence at the end of
    // a line cannot reach into the next one.
    line = m_decoder.decode(bytes);
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(line.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    return true;
}

void TextInput::checkReadError() const
{
    if (m_device == &m_file && m_file.error() != QFileDevice::NoError)
        throw CommandFailure{QStringLiteral("cannot read %1: %2").arg(m_name, m_file.errorString())};
}

}  // namespace quendra::cli
