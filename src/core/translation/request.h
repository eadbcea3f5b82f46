#pragma once

#include <QByteArray>
#include <QString>

namespace quendra {

// The one header every request carries, passed without a line end.
inline constexpr char UserAgentHeader[] = "User-Agent";
inline constexpr char UserAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461)";

// What is posted to an engine: the path under its base address and the form body.
struct TranslationRequest {
    QString path;
    QByteArray body;
};

}  // namespace quendra
