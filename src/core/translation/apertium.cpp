/*
 * Builds the form request for a local translation server and reads its JSON answer, telling an
 * answer that is no JSON object from one that lacks a translation.
 */
#include "core/translation/apertium.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quendra {

TranslationRequest ApertiumRequest(const Engine & /*engine*/, QStringView text, QStringView pairCode,
                                   const CodePage & /*codePage*/)
{
    TranslationRequest request;
    request.path = QStringLiteral("/translate");
    // Encoding keeps a "&" or "=" in the text from ending the field: "a&b" goes as "a%26b".
    request.body = "q=" + text.toUtf8().toPercentEncoding() + "&langpair=" + pairCode.toUtf8().toPercentEncoding();
    return request;
}

TranslationOutcome ApertiumAnswer(const Engine & /*engine*/, int statusCode, QByteArrayView answer,
                                  QByteArrayView /*contentType*/, const CodePage & /*requestCodePage*/)
{
    if (statusCode != 200)
        return {std::nullopt, RunFailure::NoTranslation};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, RunFailure::Unreadable};
    const QJsonObject object = document.object();
    const QJsonValue text = object.value(u"responseData").toObject().value(u"translatedText");
    // A missing responseStatus reads as 0 and a missing responseData as an empty object, so both
    // end here.
    if (object.value(u"responseStatus").toInt() != 200 || !text.isString())
        return {std::nullopt, RunFailure::NoTranslation};
    // The failure means nothing beside a translation, even an empty one.
    return {text.toString(), RunFailure::NoTranslation};
}

}  // namespace quendra
