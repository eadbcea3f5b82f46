#pragma once

#include "core/translation/apertium.h"
#include "core/translation/apertiumpairs.h"
#include "core/translation/engine.h"
#include "core/translation/webform.h"
#include "core/translation/webpairs.h"

#include <array>
#include <cstddef>

namespace quendra {

// The engines in the order the engine selector offers them and the pair list
// shows their pairs. The web engines' forms and addresses are those the
// services' pages had; "Apertium" is an apertium-apy server on the user's own
// machine, where scripts/translation-server.sh runs it (its default port).
inline constexpr auto Engines = std::to_array<Engine>({
    {
        .name = "Google Translate",
        .addressKey = "GoogleTranslateAddress",
        .defaultAddress = "http://translate.google.com",
        .coding = TextCoding::WindowsCodePage,
        .lineBreaks = LineBreaks::CrLf,
        .pairs = GoogleTranslatePairs,
        .pairCodeSystem = CodeSystem::Iso639_1,
        .pairJoint = '|',
        .form = {"/translate_t", "text=", "&langpair=", "&hl=en&ie=Unknown&oe=ASCII", u"<textarea name=q "},
        .requestBuilder = WebFormRequest,
        .answerReader = WebPageAnswer,
    },
    {
        .name = "SysTran",
        .addressKey = "SysTranAddress",
        .defaultAddress = "http://www.systranbox.com",
        .coding = TextCoding::WindowsCodePage,
        .lineBreaks = LineBreaks::CrLf,
        .pairs = SysTranPairs,
        .pairCodeSystem = CodeSystem::Iso639_1,
        .pairJoint = '_',
        .form = {"/systran/box", "systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=",
                 "&systran_lp=", "", u"<textarea name=\"translation\" "},
        .requestBuilder = WebFormRequest,
        .answerReader = WebPageAnswer,
    },
    {
        .name = "Apertium",
        .addressKey = "ApertiumAddress",
        .defaultAddress = "http://127.0.0.1:2737",
        .coding = TextCoding::Utf8,
        .lineBreaks = LineBreaks::AsTyped,
        .pairs = ApertiumPairs,
        .pairCodeSystem = CodeSystem::Iso639_3,
        .pairJoint = '|',
        .form = {},
        .requestBuilder = ApertiumRequest,
        .answerReader = ApertiumAnswer,
    },
});

// The engine of that name, compared exactly; nullptr for a name that is no engine.
const Engine *FindEngine(QStringView name);

// The engine named so, found when the program is compiled.
consteval const Engine &EngineNamed(std::string_view name)
{
    for (const Engine &engine : Engines) {
        if (engine.name == name)
            return engine;
    }
    throw "no engine has that name";
}

// The place of a row of Engines, which keys what is kept per engine.
inline std::size_t EnginePosition(const Engine &engine)
{
    return std::size_t(&engine - Engines.data());
}

QString EngineName(const Engine &engine);

}  // namespace quendra
