#include "core/translation/webform.h"

#include "core/translation/answer.h"
#include "core/translation/codepage.h"
#include "core/translation/urlencode.h"

namespace quendra {

namespace {

void Append(QByteArray &body, std::string_view part)
{
    body.append(part.data(), qsizetype(part.size()));
}

}  // namespace

TranslationRequest WebFormRequest(const Engine &engine, QStringView text, QStringView pairCode,
                                  const CodePage &codePage)
{
    const WebForm &form = engine.form;
    TranslationRequest request;
    request.path = QString::fromLatin1(form.path.data(), qsizetype(form.path.size()));
    Append(request.body, form.beforeText);
    request.body.append(UrlEncode(text, codePage));
    Append(request.body, form.beforePairCode);
    // The pair codes are ASCII; the bar of "en|de" goes as a literal "|".
    request.body.append(pairCode.toLatin1());
    Append(request.body, form.afterPairCode);
    return request;
}

TranslationOutcome WebPageAnswer(const Engine &engine, int /*statusCode*/, QByteArrayView answer,
                                 QByteArrayView contentType, const CodePage &requestCodePage)
{
    // An error page is searched like any other.
    const QString page = DecodeAnswer(answer, contentType, requestCodePage);
    return {CutOutTranslation(page, engine.form.openingMarker), RunFailure::NoTranslation};
}

}  // namespace quendra
