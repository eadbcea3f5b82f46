#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quendra {

class CodePage;

// The charset an answer names: in its Content-Type header, else in a meta tag
// of the page; empty when it names none.
QByteArray AnswerCharset(QByteArrayView contentType, QByteArrayView page);

// The answer page as text: in the charset it names when that is known here;
// otherwise as UTF-8 when the bytes are valid UTF-8, else in requestCodePage.
QString DecodeAnswer(QByteArrayView page, QByteArrayView contentType, const CodePage &requestCodePage);

// The translation in an answer page: the text after the ">" that closes the
// first tag beginning with openingMarker, up to the first "</textarea>" after
// it, with runs of spaces collapsed; nothing else is changed. All searches are
// exact, case included. nullopt when the marker or the end tag is missing.
std::optional<QString> CutOutTranslation(QStringView answer, QStringView openingMarker);

}  // namespace quendra
