#pragma once

#include <QByteArray>
#include <QStringView>

namespace quendra {

class CodePage;

// A byte as two upper-case hexadecimal digits: 10 gives "0A", 233 "E9".
QByteArray ByteToHex(unsigned char value);

// Percent-encodes text for a form body, one byte per character in codePage:
// letters A-Z and a-z, digits, "-", "_" and "." stay, every other byte becomes
// "%" and two hex digits (a space "%20", never "+"). A character the page
// lacks is sent as "?" ("%3F").
QByteArray UrlEncode(QStringView text, const CodePage &codePage);

}  // namespace quendra
