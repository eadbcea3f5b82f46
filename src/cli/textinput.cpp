/*
 * Reads a file or standard input as text, by pieces, by lines or whole, and counts its n-grams.
 * Blocks of bytes gather in m_bytes; the first read settles the encoding, and completePrefix tells
 * how many bytes can be decoded without cutting a character. UTF-8 lines are found among the bytes
 * and decoded singly, while other forms, and very long lines, go through readPiece and wait in
 * m_text. m_bytesBefore counts the bytes already dropped, so that a warning can give an offset in
 * the whole input. CountInput takes pieces until the end, on one thread or in parts on several.
 */
#include "cli/textinput.h"

#include "cli/failures.h"
#include "cli/filenames.h"

#include "core/database/frequencies.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/wordletters.h"
#include "core/text/textcleaning.h"
#include "core/text/utf8.h"
#include "core/work/orderedwork.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendra::cli {

namespace {

struct ByteOrderMark {
    const char *bytes;
    // Given explicitly because some marks hold zero bytes, at which a C string would end.
    qsizetype size;
    QStringConverter::Encoding encoding;
};

// The UTF-32 marks first: FF FE 00 00 would also begin a UTF-16 text.
constexpr ByteOrderMark ByteOrderMarks[] = {
    {"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
    {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE},
    {"\xEF\xBB\xBF", 3, QStringConverter::Utf8},
    {"\xFF\xFE", 2, QStringConverter::Utf16LE},
    {"\xFE\xFF", 2, QStringConverter::Utf16BE},
};

// The encodings whose units the input cuts into whole pieces itself, so that
// each piece is decoded on its own.
std::optional<QStringConverter::Encoding> wholeUnitEncoding(const QString &name)
{
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForName(name.toUtf8());
    if (!encoding)
        return std::nullopt;
    switch (*encoding) {
    case QStringConverter::Utf8:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
    case QStringConverter::Latin1:
        return encoding;
    // UTF-16 or UTF-32 without a byte order lands here. Like the names not found above, it is left
    // to a decoder that keeps its own state between pieces.
    default:
        return std::nullopt;
    }
}

}  // namespace

TextInput::TextInput(const QString &name, QIODevice &standardInput, const QString &encoding)
    : m_name(name)
    , m_standardInput(&standardInput)
    , m_device(&standardInput)
    , m_encoding(encoding)
{
    // Before anything is opened, so a wrong encoding name is reported even if the file does not
    // exist.
    checkEncoding(encoding);
    if (name == QLatin1String("-"))
        return;
    // Opened by the system's bytes of the name, which need not be UTF-8.
    const int descriptor = ::open(EncodeFileName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // Read at once, before another call can change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw CommandFailure{QStringLiteral("cannot read %1: %2").arg(ShownFileName(name), reason)};
    }
    struct stat status {};
    // Opening a folder for reading succeeds, so it has to be told apart here for a clear message.
    // If fstat itself fails, reading goes on and reports what is wrong.
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw CommandFailure{QStringLiteral("cannot read %1: it is a folder").arg(ShownFileName(name))};
    }
    // Unbuffered, because readBlock reads from the descriptor directly and QFile must hold back no
    // bytes. From here on m_file owns the descriptor and closes it.
    m_file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    m_device = &m_file;
}

void TextInput::checkEncoding(const QString &encoding)
{
    // The decoder is made only to see whether the name is known. An empty name means none was
    // given and passes.
    if (!encoding.isEmpty() && !QStringDecoder(encoding.toUtf8().constData()).isValid())
        throw UsageError{QStringLiteral("unknown encoding \"%1\"").arg(encoding)};
}

QString TextInput::displayName() const
{
    return isStandardInput() ? QStringLiteral("standard input") : ShownFileName(m_name);
}

qint64 TextInput::readBlock(char *data, qint64 size)
{
    // Straight from the descriptor: a read on a pipe or a terminal then
    // returns what is there instead of waiting for a whole block.
    const auto *file = qobject_cast<QFile *>(m_device);
    // A device that is not a QFile, or one without a handle, has no descriptor and is read through
    // QIODevice; its -1 is turned into 0, which the caller takes for the end.
    const int descriptor = file ? file->handle() : -1;
    if (descriptor < 0) {
        const qint64 read = m_device->read(data, size);
        checkReadError();
        return std::max<qint64>(read, 0);
    }
    if (m_whileWaiting) {
        // With a timeout of 0 poll only looks. The answer 0 means that the read below would block,
        // and the callback runs before that happens; an error of poll is left for the read to
        // report.
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, 0) == 0)
            m_whileWaiting(descriptor);
    }
    for (;;) {
        const ssize_t read = ::read(descriptor, data, size_t(size));
        if (read >= 0)
            return read;
        // A read interrupted by a signal before it got any bytes is simply tried again.
        if (errno != EINTR)
            throw CommandFailure{QStringLiteral("cannot read %1: %2").arg(displayName(), QString::fromLocal8Bit(std::strerror(errno)))};
    }
}

// Adds at most one block behind the bytes already waiting and trims the buffer to what came. Only
// a read of 0 bytes is the end; a short one is usual for a pipe or a terminal.
bool TextInput::fillBytes()
{
    const qsizetype kept = m_bytes.size();
    m_bytes.resize(kept + BlockSize);
    const qint64 read = readBlock(m_bytes.data() + kept, BlockSize);
    m_bytes.resize(kept + qsizetype(read));
    m_atEnd = read == 0;
    return !m_atEnd;
}

void TextInput::decideForm()
{
    std::optional<QStringConverter::Encoding> encoding;
    if (m_encoding.isEmpty()) {
        // Without a name the text is UTF-8 unless a mark below says otherwise.
        encoding = QStringConverter::Utf8;
    } else {
        encoding = wholeUnitEncoding(m_encoding);
        if (!encoding) {
            m_form = Form::Other;
            m_decoder = QStringDecoder(m_encoding.toUtf8().constData());
            return;
        }
    }
    // A mark of the encoding given, or without one of any Unicode form, is
    // dropped; it tells the form.
    for (const ByteOrderMark &mark : ByteOrderMarks) {
        // With UTF-8 given, a leading FF FE is no mark: it stays in the text and is met as
        // malformed bytes.
        if ((m_encoding.isEmpty() || mark.encoding == *encoding) && m_bytes.startsWith(QByteArrayView(mark.bytes, mark.size))) {
            encoding = mark.encoding;
            m_bytes.remove(0, mark.size);
            // The dropped mark still counts, so that offsets in warnings are those of the file.
            m_bytesBefore = mark.size;
            break;
        }
    }
    switch (*encoding) {
    case QStringConverter::Utf16LE: m_form = Form::Utf16LE; break;
    case QStringConverter::Utf16BE: m_form = Form::Utf16BE; break;
    case QStringConverter::Utf32LE: m_form = Form::Utf32LE; break;
    case QStringConverter::Utf32BE: m_form = Form::Utf32BE; break;
    case QStringConverter::Utf8: m_form = Form::Utf8; break;
    default: m_form = Form::Other; break;
    }
    // Each piece is whole, so nothing needs to be carried from one to the next.
    m_decoder = QStringDecoder(*encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
}

// How many bytes from the front can be decoded now; the rest stay in m_bytes until the next block
// completes them.
qsizetype TextInput::completePrefix() const
{
    const qsizetype size = m_bytes.size();
    // Nothing more will come, so a character cut off here is decoded as it stands.
    if (m_atEnd)
        return size;
    const auto *bytes = reinterpret_cast<const uchar *>(m_bytes.constData());
    switch (m_form) {
    case Form::Utf8:
        // A sequence cut off at the end waits for the rest of its bytes.
        return WholeUtf8Prefix(bytes, size);
    case Form::Utf16LE:
    case Form::Utf16BE: {
        // Clearing the lowest bit leaves whole units: 7 bytes give 6. If the last unit is a high
        // surrogate, such as the bytes 3D D8 in little endian, it waits for its other half and 6
        // becomes 4.
        qsizetype whole = size & ~qsizetype(1);
        if (whole >= 2) {
            const char16_t last = m_form == Form::Utf16LE ? char16_t(bytes[whole - 2] | bytes[whole - 1] << 8)
                                                          : char16_t(bytes[whole - 2] << 8 | bytes[whole - 1]);
            if (QChar::isHighSurrogate(last))
                whole -= 2;
        }
        return whole;
    }
    case Form::Utf32LE:
    case Form::Utf32BE:
        // Rounded down to whole units of four bytes: 10 gives 8.
        return size & ~qsizetype(3);
    case Form::Undecided:
    // All the bytes can go: these are Latin-1, where each byte is a character, or a decoder that
    // carries a cut character over itself.
    case Form::Other:
        break;
    }
    return size;
}

// Writes the warning for the first malformed bytes of the input and does nothing after that. begin
// and end index m_bytes, so it must be called before those bytes are removed.
void TextInput::noteMalformed(qsizetype begin, qsizetype end)
{
    if (m_malformedSeen)
        return;
    if (m_form == Form::Utf8) {
        // Searched only once the decoder has met a malformed sequence.
        if (!m_decoder.hasError())
            return;
        const qsizetype offset =
            FirstMalformedUtf8(reinterpret_cast<const uchar *>(m_bytes.constData()) + begin, end - begin);
        if (offset < 0)
            return;
        // The offset found counts from begin. After a mark of 3 bytes, with begin 0 and a bad byte
        // at 5, the warning says 8.
        m_warning = QStringLiteral("warning: %1 is not valid UTF-8 from byte offset %2 on; malformed bytes are read as U+FFFD")
                        .arg(displayName())
                        .arg(m_bytesBefore + begin + offset);
    } else if (m_form == Form::Other && m_decoder.hasError()) {
        m_warning = QStringLiteral("warning: %1 holds bytes that are not valid %2; they are read as U+FFFD")
                        .arg(displayName(), m_encoding);
    } else {
        return;
    }
    m_malformedSeen = true;
}

// Hands the warning over once; a second call gets an empty string.
QString TextInput::takeWarning()
{
    return std::exchange(m_warning, QString());
}

void TextInput::decide()
{
    // Enough bytes to tell a byte-order mark, unless they already differ
    // from every mark (a terminal's short first line).
    const auto couldBeMark = [this] {
        // Asks whether the bytes so far are the beginning of a longer mark. FF FE might still
        // become the UTF-32 mark, so more is read; "hi" begins none and is settled at once. An
        // empty buffer begins each of them, which forces the first read.
        for (const ByteOrderMark &mark : ByteOrderMarks) {
            if (m_bytes.size() < mark.size && QByteArrayView(mark.bytes, mark.size).startsWith(m_bytes))
                return true;
        }
        return false;
    };
    while (!m_atEnd && couldBeMark())
        fillBytes();
    decideForm();
}

void TextInput::dropLineBytes()
{
    // Lines taken straight from the bytes are only stepped over by m_lineStart and removed here
    // together, which saves moving the buffer for each line.
    m_bytes.remove(0, m_lineStart);
    m_bytesBefore += m_lineStart;
    m_lineStart = 0;
}

bool TextInput::readPiece(QString &piece)
{
    piece.clear();
    // Decoding starts at the front of m_bytes, so lines already given out must go first or they
    // would be read twice.
    dropLineBytes();
    for (;;) {
        if (m_form == Form::Undecided)
            decide();
        const qsizetype usable = completePrefix();
        if (usable > 0) {
            const QByteArrayView bytes(m_bytes.constData(), usable);
            piece = m_decoder.decode(bytes);
            // Before the bytes are removed, since it may search them for the malformed place.
            noteMalformed(0, usable);
            m_bytes.remove(0, usable);
            m_bytesBefore += usable;
            if (!m_heldHighSurrogate.isNull()) {
                piece.prepend(m_heldHighSurrogate);
                m_heldHighSurrogate = QChar();
            }
            // A high surrogate at the end is kept for the next piece, so that no pair is split
            // between two pieces. If it was all there was, the piece is empty and the loop reads
            // on: a true result comes with text.
            if (!m_atEnd && !piece.isEmpty() && piece.back().isHighSurrogate()) {
                m_heldHighSurrogate = piece.back();
                piece.chop(1);
            }
            if (!piece.isEmpty())
                return true;
            continue;
        }
        if (m_atEnd) {
            if (m_heldHighSurrogate.isNull())
                return false;
            // The input ended after half a pair; it is still given out, as a last piece of its
            // own.
            piece = m_heldHighSurrogate;
            m_heldHighSurrogate = QChar();
            return true;
        }
        fillBytes();
    }
}

QString TextInput::readAll()
{
    // Starts with decoded text left over from reading lines, which comes before whatever is still
    // in the bytes.
    QString text = m_text.mid(m_textPosition);
    m_text.clear();
    m_textPosition = 0;
    QString piece;
    while (readPiece(piece))
        text += piece;
    return text;
}

bool TextInput::readLine(QString &line)
{
    line.clear();
    qsizetype begin = 0;
    return appendLine(line, begin);
}

// Appends the line without its break and sets begin to where it starts, so that many lines can
// share one string. begin is set only when a line was read.
bool TextInput::appendLine(QString &text, qsizetype &begin)
{
    if (m_form == Form::Undecided)
        decide();
    // UTF-8 is split into lines before it is decoded, each line straight into
    // text, unless text decoded by pieces is still waiting.
    if (m_form == Form::Utf8 && m_textPosition == m_text.size()) {
        if (const std::optional<bool> read = appendUtf8Line(text, begin))
            return *read;
    }
    qsizetype searchFrom = m_textPosition;
    for (;;) {
        const qsizetype end = m_text.indexOf(QLatin1Char('\n'), searchFrom);
        if (end >= 0) {
            qsizetype lineEnd = end;
            // Only a carriage return right before the line break is dropped; others stay in the
            // line.
            if (lineEnd > m_textPosition && m_text[lineEnd - 1] == QLatin1Char('\r'))
                --lineEnd;
            begin = text.size();
            text.append(QStringView(m_text).sliced(m_textPosition, lineEnd - m_textPosition));
            m_textPosition = end + 1;
            ++m_lineNumber;
            return true;
        }
        m_text.remove(0, m_textPosition);
        m_textPosition = 0;
        // The text kept so far holds no line break, so only the next piece is searched; a long
        // line is not scanned anew each time.
        searchFrom = m_text.size();
        if (m_text.size() > LongestLine)
            throw CommandFailure{QStringLiteral("line %1 of %2 is longer than %3 characters; a text that long is "
                                                "identified as a file of its own")
                                     .arg(m_lineNumber + 1)
                                     .arg(displayName())
                                     .arg(LongestLine)};
        QString piece;
        if (!readPiece(piece)) {
            // Input that ends in a line break has no further, empty line. Otherwise the rest is
            // the last line, and a carriage return at its end stays because no break follows it.
            if (m_text.isEmpty())
                return false;
            begin = text.size();
            text += std::exchange(m_text, QString());
            ++m_lineNumber;
            return true;
        }
        m_text += piece;
    }
}

// Gives true for a line, false at the end of the input, and nothing for a line too long in bytes,
// whose bytes then stay in m_bytes for readPiece.
std::optional<bool> TextInput::appendUtf8Line(QString &text, qsizetype &begin)
{
    qsizetype searchFrom = m_lineStart;
    for (;;) {
        const char *const bytes = m_bytes.constData();
        const qsizetype size = m_bytes.size();
        // Bytes can be searched undecoded, because in UTF-8 the byte of a line break does not
        // occur inside a longer sequence.
        const auto *found = static_cast<const char *>(std::memchr(bytes + searchFrom, '\n', size_t(size - searchFrom)));
        if (found || (m_atEnd && m_lineStart < size)) {
            const qsizetype end = found ? found - bytes : size;
            // next lies past end only when a break was found. "ab\r\ncd" gives begin 0, end 3,
            // next 4 for the first line and 4, 6, 6 for the second.
            const qsizetype next = found ? end + 1 : size;
            begin = text.size();
            appendDecoded(text, m_lineStart, end, next);
            m_lineStart = next;
            ++m_lineNumber;
            return true;
        }
        if (m_atEnd)
            return false;
        dropLineBytes();
        // A line this long is left to the pieces, which tell its length in
        // characters as they grow.
        if (m_bytes.size() > LongestLine)
            return std::nullopt;
        // The bytes so far hold no break, so only new ones are searched. The fill may move the
        // buffer, which is why its pointer is taken afresh in each round.
        searchFrom = m_bytes.size();
        fillBytes();
    }
}

void TextInput::appendDecoded(QString &text, qsizetype begin, qsizetype end, qsizetype next)
{
    const auto *bytes = reinterpret_cast<const uchar *>(m_bytes.constData());
    qsizetype lineEnd = end;
    if (next > end && lineEnd > begin && bytes[lineEnd - 1] == '\r')
        --lineEnd;
    const qsizetype start = text.size();
    // One unit per byte is room enough: a character of one to three bytes becomes one unit and one
    // of four bytes becomes two. The string is cut to its true length afterwards.
    text.resize(start + (lineEnd - begin));
    const qsizetype units =
        DecodeWellFormedUtf8(bytes + begin, lineEnd - begin, reinterpret_cast<char16_t *>(text.data()) + start);
    if (units >= 0) {
        text.resize(start + units);
        return;
    }
    // The fast decoding found malformed bytes; what it wrote is taken back, and the line is
    // decoded again with U+FFFD in their place.
    text.resize(start);
    // Malformed bytes go to the decoder with the line break that ends them,
    // as they would within a piece.
    QString line = m_decoder.decode(QByteArrayView(m_bytes.constData() + begin, next - begin));
    noteMalformed(begin, next);
    if (next > end) {
        line.chop(1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    text += line;
}

void TextInput::checkReadError() const
{
    if (m_device == &m_file && m_file.error() != QFileDevice::NoError)
        throw CommandFailure{QStringLiteral("cannot read %1: %2").arg(displayName(), m_file.errorString())};
}

namespace {

// Parts a few hundred kilobytes long: many for the threads, little to merge.
constexpr qsizetype PartLength = 256 * 1024;
// A word this long (no real text has one) leaves the rest of the text to be
// counted as it comes, so that waiting for its end holds no more than this.
constexpr qsizetype LongestPartWord = 4 * 1024 * 1024;

// Where the text after the last word boundary of text begins, 0 for none.
// Every character that ends a word is a single unit, never half of a pair.
qsizetype AfterLastWordEnd(const QString &text)
{
    // For "one two" this gives 4: "one " can be counted now, and "two" waits because its end may
    // lie in the next piece.
    for (qsizetype i = text.size(); i > 0; --i) {
        if (IsSeparator(text[i - 1].unicode()))
            return i;
    }
    return 0;
}

void CountAsItComes(TextInput &input, QStringView start, TextForm form, NGramCounter &counter, NGramCounts &counts)
{
    PieceNGramCounting counting(counter, TextInput::BlockSize, form);
    // The text already taken from the input is counted before the next piece is read, which keeps
    // words running across the two whole.
    counting.add(start);
    QString piece;
    while (input.readPiece(piece))
        counting.add(piece);
    counting.finish(counts);
}

struct TextPart {
    QString text;
    NGramCounts counts;
};

// Parts are cut where each may be cleaned on its own, so that the threads
// clean them too.
void CountInParts(TextInput &input, TextForm form, NGramCounter &counter, NGramCounts &counts, int threads)
{
    PartNGramCounts whole(counter);
    OrderedWork<TextPart> work(
        threads,
        [form] {
            // Each call of the outer function makes a counter of its own, so the workers share
            // none. It sits in a shared pointer so that the function holding it can be copied.
            return [counter = std::make_shared<NGramCounter>(), form](TextPart &part) {
                CountTextNGrams(part.text, *counter, part.counts, form);
                // The text is given up as soon as it is counted, so a part waiting to be merged
                // holds only its counts.
                part.text = QString();
            };
        },
        [&whole](TextPart &part) { whole.add(part.counts); }, 4);  // parts are large: fewer in flight
    QString pending;
    QString piece;
    while (input.readPiece(piece)) {
        pending += piece;
        if (pending.size() < PartLength)
            continue;
        // Given text is cut after a word's end. Text to be cleaned needs a cut across which
        // cleaning does not reach, and 0 means that there is none yet.
        const qsizetype end = form == TextForm::Cleaned ? LastCleanCut(pending) : AfterLastWordEnd(pending);
        if (end == 0) {
            if (pending.size() < LongestPartWord)
                continue;
            // The parts under way are merged first, so that whole is no longer touched by the
            // workers when the rest is added here.
            work.finish();
            // A counter apart from the one whole was built on, so that counting the rest does not
            // disturb the merged counts.
            NGramCounter restCounter;
            NGramCounts rest;
            CountAsItComes(input, pending, form, restCounter, rest);
            whole.add(rest);
            whole.finish(counts);
            return;
        }
        work.submit(TextPart{pending.left(end), {}});
        pending.remove(0, end);
    }
    // What remains after the last piece is a part too, however short, and may end in the middle of
    // a word because the text does.
    if (!pending.isEmpty())
        work.submit(TextPart{std::move(pending), {}});
    work.finish();
    whole.finish(counts);
}

}  // namespace

// Counts the rest of the input into counts, on the calling thread when threads is 1 or less. A
// ProfileError becomes a CommandFailure that names the input: too many different n-grams has its
// own message, and any other problem is reported as a text too long.
void CountInput(TextInput &input, NGramCounter &counter, NGramCounts &counts, int threads, TextForm form)
{
    try {
        if (threads > 1)
            CountInParts(input, form, counter, counts, threads);
        else
            CountAsItComes(input, {}, form, counter, counts);
    } catch (const ProfileError &error) {
        if (error.problem() == ProfileProblem::TooManyNGrams)
            throw CommandFailure{QStringLiteral("%1 holds more than 2,097,152 different n-grams, more than any "
                                                "text of a language: it is not counted")
                                     .arg(input.displayName())};
        throw CommandFailure{QStringLiteral("%1 is too long a text: its n-grams would pass 2,147,483,647")
                                 .arg(input.displayName())};
    }
}

}  // namespace quendra::cli
