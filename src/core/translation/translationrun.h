#pragma once

#include "core/translation/codepage.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace quendra {

struct TranslationSettings;

// What goes to the engine for one run: where, the form body, and the code
// page its text went in (which also reads a web page that names no charset).
struct PreparedTranslation {
    QUrl url;
    QByteArray body;
    CodePage codePage;
};

// The request of one run of engine for the pair code: the text with its line
// breaks as CR LF for the web engines' forms, as they are for "Apertium".
// nullopt when the engine's address setting is unusable or the name is no engine.
std::optional<PreparedTranslation> PrepareTranslation(const TranslationSettings &settings, QStringView engineName,
                                                      QStringView pairCode, QStringView sourceCode,
                                                      QStringView sourceText);

// The code page a web engine's text goes in: the configured one when it holds
// every character of the text; otherwise the page the source language is
// written in, or failing that the first page 1250 to 1258 that holds them all;
// the configured one when none does.
CodePage RequestCodePage(QStringView sourceText, const CodePage &configured, QStringView sourceCode);

// Why a run gave no translation.
enum class RunFailure {
    Unreachable,    // nothing, or nothing whole, came back
    NoTranslation,  // the engine answered without a translation
    Unreadable,     // the answer could not be read
};

struct TranslationOutcome {
    std::optional<QString> translation;
    RunFailure failure = RunFailure::NoTranslation;  // when there is no translation
};

// Reads the answer that came back whole from engine: a web engine's page is
// decoded and its translation cut out, whatever the status; "Apertium"
// answers with status 200 and JSON whose responseData.translatedText is the
// translation (responseStatus 200).
TranslationOutcome ReadTranslation(QStringView engineName, int statusCode, QByteArrayView answer,
                                   QByteArrayView contentType, const CodePage &requestCodePage);

}  // namespace quendra
