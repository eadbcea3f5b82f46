/*
 * Converts between Unicode text and single-byte code pages. A CodePage is just a pointer to one
 * entry of CodePageTables, and the lookups by locale and by name both end in byNumber, so the
 * conversions use the pointer without testing it. Decoding indexes the upper half of the table
 * directly, while encoding searches it from the start.
 */
#include "core/translation/codepage.h"

#include "core/translation/codepagetables.h"

#include <QLocale>

#include <algorithm>

namespace quendra {

namespace {

struct LanguagePage {
    QLocale::Language language;
    int codePage;
};

// Latin-script languages whose Windows locales do not use 1252. Languages
// written in Cyrillic, Greek, Hebrew or Arabic script go by their script.
constexpr LanguagePage LatinLanguagePages[] = {
    {QLocale::Albanian, 1250},   {QLocale::Bosnian, 1250},    {QLocale::Croatian, 1250},
    {QLocale::Czech, 1250},      {QLocale::Hungarian, 1250},  {QLocale::Polish, 1250},
    {QLocale::Romanian, 1250},   {QLocale::Serbian, 1250},    {QLocale::Slovak, 1250},
    {QLocale::Slovenian, 1250},  {QLocale::Turkmen, 1250},    {QLocale::Azerbaijani, 1254},
    {QLocale::Turkish, 1254},    {QLocale::Uzbek, 1254},      {QLocale::Estonian, 1257},
    {QLocale::Latvian, 1257},    {QLocale::Lithuanian, 1257}, {QLocale::Vietnamese, 1258},
};

// 0 means that the script does not settle the page and forLocale has to go by the language.
int PageOfScript(QLocale::Script script)
{
    switch (script) {
    case QLocale::CyrillicScript:
        return 1251;
    case QLocale::GreekScript:
        return 1253;
    case QLocale::HebrewScript:
        return 1255;
    case QLocale::ArabicScript:
        return 1256;
    default:
        return 0;
    }
}

}  // namespace

std::optional<CodePage> CodePage::byNumber(int number)
{
    const auto found = std::find_if(CodePageTables.begin(), CodePageTables.end(),
                                    [number](const CodePageTable &table) { return table.number == number; });
    if (found == CodePageTables.end())
        return std::nullopt;
    // Points into CodePageTables itself, so two objects for the same number compare equal by
    // address.
    return CodePage(&*found);
}

CodePage CodePage::forLocale(const QLocale &locale)
{
    // The script comes first: Serbian in Cyrillic gets 1251, and only in another script does it
    // reach the language table and get 1250.
    int number = PageOfScript(locale.script());
    if (number == 0) {
        const auto found = std::find_if(std::begin(LatinLanguagePages), std::end(LatinLanguagePages),
                                        [&](const LanguagePage &entry) { return entry.language == locale.language(); });
        number = found == std::end(LatinLanguagePages) ? 1252 : found->codePage;
    }
    // Dereferenced unchecked, so every number that PageOfScript or LatinLanguagePages can give,
    // and 1252, must have a table.
    return *byNumber(number);
}

std::optional<CodePage> CodePage::fromName(QStringView name)
{
    QStringView digits = name.trimmed();
    for (const QLatin1StringView prefix : {QLatin1StringView("windows-"), QLatin1StringView("cp")}) {
        if (digits.startsWith(prefix, Qt::CaseInsensitive)) {
            digits = digits.mid(prefix.size());
            // At most one prefix is taken off: "windows-1250" leaves "1250".
            break;
        }
    }
    bool isNumber = false;
    const int number = digits.toInt(&isNumber);
    // The length test turns away spellings that toInt accepts, such as "01250".
    if (!isNumber || digits.size() != 4)
        return std::nullopt;
    return byNumber(number);
}

int CodePage::number() const
{
    return m_table->number;
}

std::optional<unsigned char> CodePage::encode(char32_t character) const
{
    if (character < 0x80)
        return static_cast<unsigned char>(character);
    // Must come before the cast below, which would cut U+120AC down to 0x20AC and find the wrong
    // character.
    if (character > 0xFFFF)
        return std::nullopt;
    const auto &upper = m_table->upperHalf;
    // A 0 in the table, which decode treats as no character, cannot match, since characters below
    // 0x80 have already returned.
    const auto found = std::find(upper.begin(), upper.end(), static_cast<char16_t>(character));
    if (found == upper.end())
        return std::nullopt;
    return static_cast<unsigned char>(0x80 + (found - upper.begin()));
}

QByteArray CodePage::encode(QStringView text, qsizetype *lacking) const
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype lacked = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        // A surrogate pair is joined and its second unit skipped, so it gives one "?" and counts
        // once; a lone surrogate is looked up by itself.
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const std::optional<unsigned char> byte = encode(character);
        if (!byte)
            ++lacked;
        bytes.append(char(byte.value_or('?')));
    }
    if (lacking)
        *lacking = lacked;
    return bytes;
}

QString CodePage::decode(QByteArrayView bytes) const
{
    // Each byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialized string.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            *out++ = QChar(value);
        } else {
            const char16_t character = m_table->upperHalf[value - 0x80];
            *out++ = character == 0 ? QChar(QChar::ReplacementCharacter) : QChar(character);
        }
    }
    return text;
}

}  // namespace quendra
