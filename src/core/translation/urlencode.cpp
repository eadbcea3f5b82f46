#include "core/translation/urlencode.h"

#include "core/translation/codepage.h"

namespace quendra {

QByteArray ByteToHex(unsigned char value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char pair[2] = {Digits[value / 16], Digits[value % 16]};
    return QByteArray(pair, 2);
}

QByteArray UrlEncode(QStringView text, const CodePage &codePage)
{
    // Qt keeps letters, digits, "-", "_", "." and "~" and writes upper-case
    // digits; the form encodes "~" too.
    return codePage.encode(text).toPercentEncoding(QByteArray(), QByteArrayLiteral("~"));
}

}  // namespace quendra
