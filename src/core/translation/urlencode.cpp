#include "core/translation/urlencode.h"

#include "core/translation/codepage.h"


namespace quendra {

namespace {

bool StaysAsIs(unsigned char code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == '-'
           || code == '_' || code == '.';
}

}  // namespace

QByteArray ByteToHex(unsigned char value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char pair[2] = {Digits[value / 16], Digits[value % 16]};
    return QByteArray(pair, 2);
}

QByteArray UrlEncode(QStringView text, const CodePage &codePage)
{
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        // A character beyond the BMP is one character, sent as one "?".
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const unsigned char code = codePage.encode(character).value_or('?');
        if (StaysAsIs(code)) {
            result.append(char(code));
        } else {
            result.append('%');
            result.append(ByteToHex(code));
        }
    }
    return result;
}

}  // namespace quendra
