#include "core/translation/answer.h"

#include "core/text/spaces.h"
#include "core/translation/codepage.h"

#include <QByteArrayMatcher>
#include <QStringDecoder>

namespace quendra {

namespace {

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || c == '.' || c == ':';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The value after the first "charset" followed by "=" in text: spaces and one
// quote allowed around it, as in both "text/html; charset=UTF-8" and
// <meta charset="utf-8">.
QByteArray CharsetIn(QByteArrayView text)
{
    static const QByteArrayMatcher matcher(QByteArrayLiteral("charset"));
    const QByteArray lower = text.toByteArray().toLower();
    qsizetype from = 0;
    while ((from = matcher.indexIn(lower, from)) >= 0) {
        qsizetype i = from + matcher.pattern().size();
        from = i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '=')
            continue;
        ++i;
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        if (i < text.size() && (text[i] == '"' || text[i] == '\''))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && IsNameCharacter(text[i]))
            ++i;
        if (i > start)
            return text.sliced(start, i - start).toByteArray();
    }
    return {};
}

// The charset of the first meta tag that names one. QStringDecoder::decoderForHtml
// would decode other text: it lets a byte-order mark win, looks only at the
// first 1024 bytes, misses "charset = x" with spaces, and gives UTF-8 alike for
// a page that names it and one that names nothing, where an invalid UTF-8 page
// goes by the request's code page here.
QByteArray MetaCharset(QByteArrayView page)
{
    const QByteArray lower = page.toByteArray().toLower();
    qsizetype from = 0;
    while ((from = lower.indexOf("<meta", from)) >= 0) {
        qsizetype end = lower.indexOf('>', from);
        if (end < 0)
            end = lower.size();
        const QByteArray charset = CharsetIn(page.sliced(from, end - from));
        if (!charset.isEmpty())
            return charset;
        from = end;
    }
    return {};
}

// A decoder for a charset name; the Windows pages come from the program's own
// tables, and ISO-8859-1 and ASCII are read as Windows-1252, as browsers do.
std::optional<QString> DecodeIn(const QByteArray &charset, QByteArrayView page)
{
    const QByteArray name = charset.toLower();
    if (const std::optional<CodePage> codePage = CodePage::fromName(QString::fromLatin1(name)))
        return codePage->decode(page);
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "l1" || name == "us-ascii"
        || name == "ascii")
        return CodePage::byNumber(1252)->decode(page);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder.decode(page);
}

}  // namespace

QByteArray AnswerCharset(QByteArrayView contentType, QByteArrayView page)
{
    QByteArray charset = CharsetIn(contentType);
    if (charset.isEmpty())
        charset = MetaCharset(page);
    return charset;
}

QString DecodeAnswer(QByteArrayView page, QByteArrayView contentType, const CodePage &requestCodePage)
{
    const QByteArray charset = AnswerCharset(contentType, page);
    if (!charset.isEmpty()) {
        if (std::optional<QString> text = DecodeIn(charset, page))
            return *std::move(text);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(page);
    if (!utf8.hasError())
        return text;
    return requestCodePage.decode(page);
}

std::optional<QString> CutOutTranslation(QStringView answer, QStringView openingMarker)
{
    if (openingMarker.isEmpty())
        return std::nullopt;
    const qsizetype marker = answer.indexOf(openingMarker, 0, Qt::CaseSensitive);
    if (marker < 0)
        return std::nullopt;
    const qsizetype tagEnd = answer.indexOf(u'>', marker, Qt::CaseSensitive);
    if (tagEnd < 0)
        return std::nullopt;
    const qsizetype start = tagEnd + 1;
    const qsizetype end = answer.indexOf(u"</textarea>", start, Qt::CaseSensitive);
    if (end < 0)
        return std::nullopt;
    QString translation = answer.sliced(start, end - start).toString();
    CollapseSpaces(translation);
    return translation;
}

}  // namespace quendra
