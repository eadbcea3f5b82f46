#pragma once

#include "core/translation/codepage.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace quendra {

struct Engine;
struct TranslationSettings;

// What goes to the engine for one run: where, the form body, and the code
// page its text went in (which also reads a web page that names no charset).
struct PreparedTranslation {
    QUrl url;
    QByteArray body;
    CodePage codePage;
};

// The request of one run of engine for the pair code: the text with the
// engine's line breaks, in its code page or UTF-8, built by its row. nullopt
// when the engine's address setting is unusable. Its answer is read by
// engine.readAnswer with the code page prepared here.
std::optional<PreparedTranslation> PrepareTranslation(const TranslationSettings &settings, const Engine &engine,
                                                      QStringView pairCode, QStringView sourceCode,
                                                      QStringView sourceText);

// The code page a web engine's text goes in: the configured one when it holds
// every character of the text; otherwise the page the source language is
// written in, or failing that the first page 1250 to 1258 that holds them all;
// the configured one when none does.
CodePage RequestCodePage(QStringView sourceText, const CodePage &configured, QStringView sourceCode);

}  // namespace quendra
