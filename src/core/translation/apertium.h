#pragma once

#include "core/translation/engine.h"

namespace quendra {

// The local engine, apertium-apy. Its /translate reads an ordinary form in
// UTF-8: q, the text, and langpair, the pair code.
TranslationRequest ApertiumRequest(const Engine &engine, QStringView text, QStringView pairCode,
                                   const CodePage &codePage);

// An answer with status 200 and JSON whose responseData.translatedText is the
// translation (responseStatus 200).
TranslationOutcome ApertiumAnswer(const Engine &engine, int statusCode, QByteArrayView answer,
                                  QByteArrayView contentType, const CodePage &requestCodePage);

}  // namespace quendra
