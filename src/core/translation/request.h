#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quendra {

class CodePage;

// The one header every request carries, passed without a line end.
inline constexpr char UserAgentHeader[] = "User-Agent";
inline constexpr char UserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461)";

// What is posted to an engine: the path under its base address and the form body.
struct TranslationRequest {
    QString path;
    QByteArray body;
};

// The request of engine for sourceText. The web engines get their form with
// the text in codePage and the pair code put in as it is; "Apertium" gets a
// form in UTF-8. nullopt for a name that is no engine.
std::optional<TranslationRequest> BuildTranslationRequest(QStringView engineName, QStringView sourceText,
                                                          QStringView pairCode, const CodePage &codePage);

// How a web engine's answer page opens the textarea that holds the
// translation; empty for any other name.
QStringView OpeningMarker(QStringView engineName);

}  // namespace quendra
