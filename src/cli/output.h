#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace quendra::cli {

// Result lines, gathered and written in large pieces: identifying many lines
// must not cost one write per line. Line by line when someone reads them as
// they come (a terminal, or --line-buffered).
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
        if (m_lineBuffered || m_buffer.size() >= 64 * 1024)
            flush();
    }

    // Lines already in UTF-8, each ended by a line break.
    void lines(QByteArrayView text)
    {
        if (!m_lineBuffered) {
            m_buffer += text;
            if (m_buffer.size() >= 64 * 1024)
                flush();
            return;
        }
        while (!text.isEmpty()) {
            const qsizetype end = text.indexOf('\n') + 1;
            m_buffer += text.first(end > 0 ? end : text.size());
            text = text.sliced(end > 0 ? end : text.size());
            flush();
        }
    }

    void setLineBuffered(bool lineBuffered) { m_lineBuffered = lineBuffered; }
    bool lineBuffered() const { return m_lineBuffered; }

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
    bool m_lineBuffered = false;
    bool m_failed = false;
};

}  // namespace quendra::cli
