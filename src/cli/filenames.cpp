/*
 * Carries file names through QString without losing bytes that are not UTF-8. DecodeArgument()
 * keeps each such byte as one unpaired surrogate, EncodeFileName() turns it back into the byte,
 * and ShownFileName() replaces it for display, which cannot be undone.
 */
#include "cli/filenames.h"

#include "core/text/utf8.h"

#include <cstring>

namespace quendra::cli {

namespace {

// The byte is added to this base: E9 is kept as U+DCE9.
constexpr char16_t KeptByteBase = 0xDC00;

// Bytes below 80 are ASCII and decode by themselves, so kept bytes lie between DC80 and DCFF.
bool IsKeptByte(QChar c)
{
    return c.unicode() >= KeptByteBase + 0x80 && c.unicode() <= KeptByteBase + 0xFF;
}

}  // namespace

QString DecodeArgument(const char *argument)
{
    const auto *p = reinterpret_cast<const unsigned char *>(argument);
    const unsigned char *end = p + std::strlen(argument);
    QString text;
    text.reserve(end - p);
    while (p < end) {
        char32_t c = 0;
        const int length = DecodeUtf8(p, end, c);
        // Length 0 marks a malformed sequence. One byte is kept and decoding resumes at the next,
        // so a bad byte does not swallow a good character after it.
        if (length == 0) {
            text += QChar(char16_t(KeptByteBase + *p));
            ++p;
            continue;
        }
        text += QChar::fromUcs4(c);
        p += length;
    }
    return text;
}

QByteArray EncodeFileName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsKeptByte(name[i]))
            continue;
        // The text between kept bytes is encoded as a whole run, which holds surrogate pairs
        // together. "bad\xE9.txt" is put together from "bad", the byte E9 and ".txt".
        bytes += QStringView(name).sliced(start, i - start).toUtf8();
        bytes += char(name[i].unicode() - KeptByteBase);
        start = i + 1;
    }
    bytes += QStringView(name).sliced(start).toUtf8();
    return bytes;
}

QString ShownFileName(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown) {
        if (IsKeptByte(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

}  // namespace quendra::cli
