#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace quendra::cli {

// Result lines, gathered and written in large pieces: identifying many lines
// must not cost one write per line.
class Output {
public:
    explicit Output(QIODevice &device) : m_device(device) {}
    ~Output() { flush(); }
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void line(const QString &text)
    {
        m_buffer += text.toUtf8();
        m_buffer += '\n';
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }

    void flush()
    {
        if (!m_buffer.isEmpty() && m_device.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }

    // Whether a piece could not be written (a full disk, a closed pipe).
    bool failed() const { return m_failed; }

private:
    QIODevice &m_device;
    QByteArray m_buffer;
    bool m_failed = false;
};

}  // namespace quendra::cli
