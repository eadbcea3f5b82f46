#pragma once

#include "core/text/textcleaning.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <optional>

class QIODevice;

namespace quendra {
class NGramCounter;
struct NGramCounts;
}

namespace quendra::cli {

// One input of the tool: a file, or standard input for "-", read in large
// blocks and decoded as UTF-8, or as UTF-16 or UTF-32 when it starts with
// their byte-order mark, or in the encoding named by --encoding. Malformed
// bytes become U+FFFD, and the first of them is reported once as a warning.
class TextInput {
public:
    // Throws CommandFailure when the file cannot be opened, UsageError when
    // the encoding is not known.
    TextInput(const QString &name, QIODevice &standardInput, const QString &encoding = {});

    const QString &name() const { return m_name; }
    bool isStandardInput() const { return m_device == m_standardInput; }
    // The name for messages: "standard input" for "-".
    QString displayName() const;

    // The next decoded piece of the text, about one block; false at the end.
    // A piece never ends between the two halves of a surrogate pair. Throws
    // CommandFailure on a read error.
    bool readPiece(QString &piece);
    // The whole remaining text.
    QString readAll();
    // The next line without its line break (LF or CR LF); false at the end.
    // What has already been read is handed out before the tool waits for more,
    // so a line typed at a terminal is answered at once.
    // Throws CommandFailure for a line longer than LongestLine characters.
    bool readLine(QString &line);
    // The same line appended to text, so that many lines can share one string;
    // begin tells where in text it begins (the call back while waiting may
    // have taken text's earlier lines away).
    bool appendLine(QString &text, qsizetype &begin);
    // The number of the line readLine gave last, from 1.
    qint64 lineNumber() const { return m_lineNumber; }

    // The most read at once: few reads for a big file, and still in the cache.
    static constexpr qint64 BlockSize = 128 * 1024;
    // A text held whole as one line is bounded: --lines is for many short texts.
    static constexpr qsizetype LongestLine = qsizetype(1) << 26;

    // Called with the descriptor before a read that would wait for the other
    // end of a pipe or a terminal: the place to write out the answers so far.
    // It may return before the descriptor is readable; the read then waits.
    void setWhileWaiting(std::function<void(int descriptor)> whileWaiting) { m_whileWaiting = std::move(whileWaiting); }

    // The warning about malformed bytes, once; empty when there is none (yet).
    QString takeWarning();

    // Throws UsageError unless Qt knows an encoding of that name.
    static void checkEncoding(const QString &encoding);

private:
    enum class Form { Undecided, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Other };

    qint64 readBlock(char *data, qint64 size);
    bool fillBytes();
    void decide();
    void decideForm();
    qsizetype completePrefix() const;
    // Warns about the first malformed sequence among m_bytes[begin, end) once
    // the decoder has met one.
    void noteMalformed(qsizetype begin, qsizetype end);
    // Drops the bytes of the lines handed out.
    void dropLineBytes();
    // appendLine for UTF-8 over the bytes; none for a line longer than
    // LongestLine bytes, which the pieces then go on with.
    std::optional<bool> appendUtf8Line(QString &text, qsizetype &begin);
    // The line m_bytes[begin, end) decoded and appended to text, without a CR
    // before the line break; next is where the line after it begins.
    void appendDecoded(QString &text, qsizetype begin, qsizetype end, qsizetype next);
    void checkReadError() const;

    QString m_name;
    QFile m_file;
    QIODevice *m_standardInput;
    QIODevice *m_device;
    QString m_encoding;  // --encoding, empty to decide from the bytes
    std::function<void(int)> m_whileWaiting;

    Form m_form = Form::Undecided;
    QStringDecoder m_decoder;
    QByteArray m_bytes;       // read, not yet decoded
    qint64 m_bytesBefore = 0; // offset in the input of m_bytes[0]
    qsizetype m_lineStart = 0;  // in m_bytes: where the next UTF-8 line begins
    bool m_atEnd = false;
    QChar m_heldHighSurrogate;  // the first half of a pair whose second half is still to come

    QString m_text;  // decoded, not yet handed out as lines
    qsizetype m_textPosition = 0;
    qint64 m_lineNumber = 0;

    bool m_malformedSeen = false;
    QString m_warning;
};

// The n-grams of the rest of input as one text, counted piece by piece so that
// only the counts are held; on threads threads, parts of the text cut at word
// boundaries are counted side by side. Throws CommandFailure for a text of
// more n-grams than a count holds (2,147,483,647), which ends an endless
// input too.
void CountInput(TextInput &input, NGramCounter &counter, NGramCounts &counts, int threads = 1,
                TextForm form = TextForm::Cleaned);

}  // namespace quendra::cli
