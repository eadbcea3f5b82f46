/*
 * Reads the translation settings from the INI file and turns each text into a value that requests
 * can use. An address that does not pass the checks becomes empty, while the code page and the
 * timeout fall back to defaults. Addresses are stored by the engine's position in Engines, the
 * same index by which they are looked up later.
 */
#include "core/translation/translationsettings.h"

#include "core/database/filenames.h"

#include <QDir>
#include <QLatin1StringView>
#include <QLocale>
#include <QSettings>

#include <cmath>
#include <limits>

namespace quendra {

namespace {

QLatin1StringView Latin1(std::string_view text)
{
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(60);

std::chrono::milliseconds TimeoutFrom(const QString &text)
{
    bool isNumber = false;
    const double seconds = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(seconds) || seconds <= 0)
        return DefaultTimeout;
    // Timers count milliseconds in an int.
    const double milliseconds = std::min(seconds * 1000.0, double(std::numeric_limits<int>::max()));
    // "2.5" gives 2500 ms. The lower bound matters for tiny values: 0.0001 seconds is 0.1 ms,
    // which would round to 0.
    return std::chrono::milliseconds(std::max<qint64>(1, qRound64(milliseconds)));
}

}  // namespace

QUrl BaseAddressFrom(const QString &text)
{
    QUrl address(text.trimmed(), QUrl::StrictMode);
    // RequestAddress() replaces the whole path, so a base address may have none of its own: a lone
    // "/" passes, "/sub" does not.
    const bool usable = address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https")
                        && !address.host().isEmpty() && address.userInfo().isEmpty()
                        && (address.path().isEmpty() || address.path() == u"/") && !address.hasQuery()
                        && !address.hasFragment();
    if (!usable)
        return {};
    // Drops the lone slash, so an address written with or without it gives the same result.
    address.setPath(QString());
    return address;
}

QUrl RequestAddress(const QUrl &baseAddress, const QString &path)
{
    QUrl address = baseAddress;
    address.setPath(path);
    return address;
}

TranslationSettings ReadTranslationSettings(const QString &folder, const QLocale &locale)
{
    const QSettings file(QDir(folder).filePath(QString::fromLatin1(SettingsFileName)), QSettings::IniFormat);
    // The fallback stands in only for a missing key. An address that is present but unfit does not
    // return to the engine's default; it stays empty.
    const auto setting = [&file](std::string_view key, const QString &fallback) {
        return file.value(QLatin1StringView("Translation/") + Latin1(key), fallback).toString();
    };
    std::array<QUrl, Engines.size()> addresses;
    for (const Engine &engine : Engines) {
        const QString address = setting(engine.addressKey, Latin1(engine.defaultAddress).toString());
        addresses[EnginePosition(engine)] = BaseAddressFrom(address);
    }
    return TranslationSettings{
        addresses,
        CodePage::fromName(setting("CodePage", QString())).value_or(CodePage::forLocale(locale)),
        TimeoutFrom(setting("TimeoutSeconds", QString())),
    };
}

}  // namespace quendra
