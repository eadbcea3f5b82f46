/*
 * Reads the translation settings from the ini file and makes them fit for use.
 * ReadTranslationSettings passes each raw text through a checker: BaseAddressFrom for addresses,
 * CodePage::fromName for the page, TimeoutFrom for the time limit. Later baseAddress picks an
 * engine's address by name and RequestAddress adds the path to it.
 */
#include "core/translation/translationsettings.h"

#include "core/translation/translationpairs.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

#include <cmath>
#include <limits>

namespace quendra {

namespace {

// The services' own addresses, as they were known.
constexpr char DefaultGoogleTranslateAddress[] = "http://translate.google.com";
constexpr char DefaultSysTranAddress[] = "http://www.systranbox.com";
// Where scripts/translation-server.sh runs apertium-apy: its own default port.
constexpr char DefaultApertiumAddress[] = "http://127.0.0.1:2737";
constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(60);

bool IsEngine(QStringView name, std::string_view engine)
{
    return name == QLatin1StringView(engine.data(), qsizetype(engine.size()));
}

std::chrono::milliseconds TimeoutFrom(const QString &text)
{
    bool isNumber = false;
    const double seconds = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(seconds) || seconds <= 0)
        return DefaultTimeout;
    // Timers count milliseconds in an int.
    const double milliseconds = std::min(seconds * 1000.0, double(std::numeric_limits<int>::max()));
    // "2.5" gives 2500 ms. "0.0001" would round to 0 and is lifted to 1, while 3000000 seconds is
    // cut to 2147483647 ms.
    return std::chrono::milliseconds(std::max<qint64>(1, qRound64(milliseconds)));
}

}  // namespace

QUrl TranslationSettings::baseAddress(QStringView engineName) const
{
    if (IsEngine(engineName, GoogleTranslate))
        return googleTranslateAddress;
    if (IsEngine(engineName, SysTran))
        return sysTranAddress;
    if (IsEngine(engineName, Apertium))
        return apertiumAddress;
    return {};
}

QUrl BaseAddressFrom(const QString &text)
{
    // StrictMode makes a malformed address invalid, where the tolerant mode would try to repair
    // it.
    QUrl address(text.trimmed(), QUrl::StrictMode);
    const bool usable = address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https")
                        && !address.host().isEmpty() && address.userInfo().isEmpty()
                        && (address.path().isEmpty() || address.path() == u"/") && !address.hasQuery()
                        && !address.hasFragment();
    if (!usable)
        return {};
    address.setPath(QString());
    return address;
}

QUrl RequestAddress(const QUrl &baseAddress, const QString &path)
{
    QUrl address = baseAddress;
    // Replaces the whole path, which loses nothing because a base address has none.
    address.setPath(path);
    return address;
}

TranslationSettings ReadTranslationSettings(const QString &folder, const QLocale &locale)
{
    const QSettings file(QDir(folder).filePath(QString::fromLatin1(SettingsFileName)), QSettings::IniFormat);
    const auto setting = [&file](const char *key, const QString &fallback) {
        return file.value(QLatin1StringView("Translation/") + QLatin1StringView(key), fallback).toString();
    };
    // The values stand in the order of the struct's fields. An address falls back to its default
    // only when its key is missing: one that is present but rejected stays empty, which stops
    // requests to that engine.
    return TranslationSettings{
        BaseAddressFrom(setting("GoogleTranslateAddress", QString::fromLatin1(DefaultGoogleTranslateAddress))),
        BaseAddressFrom(setting("SysTranAddress", QString::fromLatin1(DefaultSysTranAddress))),
        BaseAddressFrom(setting("ApertiumAddress", QString::fromLatin1(DefaultApertiumAddress))),
        CodePage::fromName(setting("CodePage", QString())).value_or(CodePage::forLocale(locale)),
        TimeoutFrom(setting("TimeoutSeconds", QString())),
    };
}

}  // namespace quendra
