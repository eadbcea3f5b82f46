#pragma once

#include "core/database/languagecodes.h"
#include "core/translation/request.h"
#include "core/translation/translationpair.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <span>
#include <string_view>

namespace quendra {

class CodePage;

// Why a run gave no translation.
enum class RunFailure {
    Unreachable,    // no connection to the engine could be made
    TimedOut,       // no whole answer came within the timeout
    Interrupted,    // the answer broke off
    TooLarge,       // the answer, or what it unpacks to, passed the most that is taken
    Undecodable,    // the answer's content coding (gzip, deflate, ...) could not be undone
    Redirected,     // the answer sent the request elsewhere
    NoTranslation,  // the engine answered without a translation
    Unreadable,     // the answer could not be read
};

struct TranslationOutcome {
    std::optional<QString> translation;
    RunFailure failure = RunFailure::NoTranslation;  // when there is no translation
};

// What an engine's text is sent in.
enum class TextCoding {
    WindowsCodePage,  // a single-byte page chosen for the text (RequestCodePage)
    Utf8,
};

// How the line breaks of the source box (LF alone) go out.
enum class LineBreaks {
    CrLf,  // as a web form sends them
    AsTyped,
};

// The form a web engine's page posted, and the tag of its answer page that
// holds the translation. The body is beforeText, the encoded text,
// beforePairCode, the pair code, afterPairCode.
struct WebForm {
    std::string_view path;
    std::string_view beforeText;
    std::string_view beforePairCode;
    std::string_view afterPairCode;
    QStringView openingMarker;
};

struct Engine;

// The request for a text already in the engine's line breaks; codePage is the
// page chosen for it when the engine takes a Windows code page.
using RequestBuilder = TranslationRequest (*)(const Engine &engine, QStringView text, QStringView pairCode,
                                              const CodePage &codePage);
// Reads an answer that came back whole, whatever its status.
using AnswerReader = TranslationOutcome (*)(const Engine &engine, int statusCode, QByteArrayView answer,
                                            QByteArrayView contentType, const CodePage &requestCodePage);

// One translation engine: a row of Engines (engines.h).
struct Engine {
    // As the engine selector shows it, the tool's --engine takes it and the
    // pair list names it; compared exactly, case included.
    std::string_view name;
    // The key of its base address under [Translation] in quendra.ini, and the
    // address when the key is missing.
    std::string_view addressKey;
    std::string_view defaultAddress;
    TextCoding coding;
    LineBreaks lineBreaks;
    // What it translates, in the order readers walk it; how its pair codes
    // are made: the two languages' codes in pairCodeSystem, source first,
    // joined by pairJoint.
    std::span<const TranslationPair> pairs;
    CodeSystem pairCodeSystem;
    char pairJoint;
    // Read by the web form's builder and reader; empty for an engine with its own.
    WebForm form;
    RequestBuilder requestBuilder;
    AnswerReader answerReader;

    TranslationRequest buildRequest(QStringView text, QStringView pairCode, const CodePage &codePage) const
    {
        return requestBuilder(*this, text, pairCode, codePage);
    }
    TranslationOutcome readAnswer(int statusCode, QByteArrayView answer, QByteArrayView contentType,
                                  const CodePage &requestCodePage) const
    {
        return answerReader(*this, statusCode, answer, contentType, requestCodePage);
    }
};

}  // namespace quendra
