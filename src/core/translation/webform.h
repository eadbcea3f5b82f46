#pragma once

#include "core/translation/engine.h"

namespace quendra {

// The request and answer of a web engine, from its row's form.

// The form body with the text in codePage and the pair code put in as it is.
TranslationRequest WebFormRequest(const Engine &engine, QStringView text, QStringView pairCode,
                                  const CodePage &codePage);

// The page decoded and its translation cut out after the form's opening marker.
TranslationOutcome WebPageAnswer(const Engine &engine, int statusCode, QByteArrayView answer,
                                 QByteArrayView contentType, const CodePage &requestCodePage);

}  // namespace quendra
