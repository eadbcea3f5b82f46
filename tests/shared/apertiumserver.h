#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quendra {

// A real apertium-apy on a free port of 127.0.0.1, over a modes folder of its
// own that holds only the English-Spanish and Esperanto-English pairs, whatever
// else the machine has installed. Stopped when destroyed.
class ApertiumServer {
public:
    // The pairs it serves, as the mode files of their packages name them.
    static QStringList Modes() { return {"eng-spa", "spa-eng", "en-eo", "eo-en"}; }

    ~ApertiumServer() { stop(); }

    // Starts the server and waits until it listens; false with why otherwise.
    bool start(QString &why)
    {
        if (!m_modes.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        for (const QString &mode : Modes()) {
            const QString installed = QStringLiteral("/usr/share/apertium/modes/%1.mode").arg(mode);
            if (!QFile::exists(installed)
                || !QFile::link(installed, QDir(m_modes.path()).filePath(mode + QStringLiteral(".mode")))) {
                why = installed + QStringLiteral(" is missing: scripts/setup.sh installs it");
                return false;
            }
        }
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral(QUENDRA_SOURCE_DIR "/scripts/apertium-loopback.py"),
                        {QStringLiteral("-p"), QStringLiteral("0"), m_modes.path()});
        if (!m_process.waitForStarted(30000)) {
            why = QStringLiteral("apertium-apy did not start: ") + m_process.errorString();
            return false;
        }
        // The launcher prints "listening on PORT" once the socket is open.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000)) {
                why = QStringLiteral("apertium-apy did not start listening");
                return false;
            }
        }
        const QByteArray line = m_process.readLine();
        bool isNumber = false;
        m_port = line.trimmed().split(' ').value(2).toUShort(&isNumber);
        if (!isNumber || !line.startsWith("listening on ")) {
            why = QStringLiteral("apertium-apy said ") + QString::fromUtf8(line);
            return false;
        }
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Where a server listened and no longer does: nothing answers there.
    // Empty, with why, when it could not start.
    static QString StoppedAddress(QString &why)
    {
        ApertiumServer server;
        if (!server.start(why))
            return {};
        server.stop();
        return server.address();
    }

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QTemporaryDir m_modes;
    QProcess m_process;
    quint16 m_port = 0;
};

}  // namespace quendra
