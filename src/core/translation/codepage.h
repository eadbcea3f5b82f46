#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

class QLocale;

namespace quendra {

struct CodePageTable;

// A single-byte Windows code page, 1250 to 1258: ASCII below 0x80 and a
// page of its own above.
class CodePage {
public:
    // nullopt for any number but 1250 to 1258.
    static std::optional<CodePage> byNumber(int number);
    // The page Windows uses as the ANSI code page of a locale: 1250 for Central
    // European languages, 1251 for Cyrillic, 1253 Greek, 1254 Turkish, 1255
    // Hebrew, 1256 Arabic, 1257 Baltic, 1258 Vietnamese, 1252 for the rest.
    static CodePage forLocale(const QLocale &locale);
    // A setting such as "1250", "windows-1250" or "cp1250"; nullopt when it names no page here.
    static std::optional<CodePage> fromName(QStringView name);

    int number() const;
    // The byte of a character; nullopt when the page does not have it.
    std::optional<unsigned char> encode(char32_t character) const;
    // The text's bytes, "?" for each character the page lacks (a character
    // beyond the BMP is one character); lacking, when given, counts them.
    QByteArray encode(QStringView text, qsizetype *lacking = nullptr) const;
    // Bytes to text; a byte that stands for no character becomes U+FFFD.
    QString decode(QByteArrayView bytes) const;

    friend bool operator==(const CodePage &a, const CodePage &b) { return a.m_table == b.m_table; }

private:
    explicit CodePage(const CodePageTable *table) : m_table(table) {}

    const CodePageTable *m_table;
};

}  // namespace quendra
