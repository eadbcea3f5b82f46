#pragma once

#include "core/translation/codepage.h"
#include "core/translation/engines.h"

#include <QString>
#include <QUrl>

#include <array>
#include <chrono>

class QLocale;

namespace quendra {

// What quendra.ini may say about translating, all of it optional:
//   [Translation]
//   GoogleTranslateAddress=http://translate.google.com   (each engine's addressKey)
//   CodePage=1250
//   TimeoutSeconds=60
struct TranslationSettings {
    // The engines' base addresses by their place in Engines: "http://" or
    // "https://", a host and an optional port. Empty when the setting is not
    // such an address: nothing is then sent.
    std::array<QUrl, Engines.size()> addresses;
    // The page the text is encoded in; by default that of the user's locale.
    CodePage codePage;
    // How long a request may take in all before it is given up.
    std::chrono::milliseconds timeout;

    const QUrl &baseAddress(const Engine &engine) const { return addresses[EnginePosition(engine)]; }
    void setBaseAddress(const Engine &engine, const QUrl &address) { addresses[EnginePosition(engine)] = address; }
};

// Reads quendra.ini in folder; every setting that is missing or unusable takes
// its default. locale decides the default code page.
TranslationSettings ReadTranslationSettings(const QString &folder, const QLocale &locale);

// A base address when text is one (see TranslationSettings); empty otherwise.
QUrl BaseAddressFrom(const QString &text);

// Where the request goes: the base address with the engine's path.
QUrl RequestAddress(const QUrl &baseAddress, const QString &path);

}  // namespace quendra
