#include "core/translation/request.h"

#include "core/translation/translationpairs.h"
#include "core/translation/urlencode.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <string_view>

namespace quendra {

namespace {

// The form each service's web page posted, and the textarea its answer page
// shows the translation in. Bodies are: beforeText, the encoded text,
// beforePairCode, the pair code, afterPairCode.
struct EngineForm {
    std::string_view engineName;
    std::string_view path;
    std::string_view beforeText;
    std::string_view beforePairCode;
    std::string_view afterPairCode;
    QStringView openingMarker;
};

constexpr std::array<EngineForm, 2> EngineForms{{
    {GoogleTranslate, "/translate_t", "text=", "&langpair=", "&hl=en&ie=Unknown&oe=ASCII", u"<textarea name=q "},
    {SysTran, "/systran/box", "systran_id=SystranSoft-en&systran_charset=utf-8&ttype=text&systran_text=",
     "&systran_lp=", "", u"<textarea name=\"translation\" "},
}};

const EngineForm *FindForm(QStringView engineName)
{
    const auto found = std::find_if(EngineForms.begin(), EngineForms.end(), [&](const EngineForm &form) {
        return engineName == QLatin1StringView(form.engineName.data(), qsizetype(form.engineName.size()));
    });
    return found == EngineForms.end() ? nullptr : &*found;
}

void Append(QByteArray &body, std::string_view part)
{
    body.append(part.data(), qsizetype(part.size()));
}

// apertium-apy's /translate reads an ordinary form in UTF-8: q, the text, and
// langpair, the pair code.
TranslationRequest ApertiumRequest(QStringView sourceText, QStringView pairCode)
{
    TranslationRequest request;
    request.path = QStringLiteral("/translate");
    request.body = "q=" + sourceText.toUtf8().toPercentEncoding() + "&langpair=" + pairCode.toUtf8().toPercentEncoding();
    return request;
}

}  // namespace

std::optional<TranslationRequest> BuildTranslationRequest(QStringView engineName, QStringView sourceText,
                                                          QStringView pairCode, const CodePage &codePage)
{
    if (engineName == QLatin1StringView(Apertium.data(), qsizetype(Apertium.size())))
        return ApertiumRequest(sourceText, pairCode);
    const EngineForm *form = FindForm(engineName);
    if (!form)
        return std::nullopt;
    TranslationRequest request;
    request.path = QString::fromLatin1(form->path.data(), qsizetype(form->path.size()));
    Append(request.body, form->beforeText);
    request.body.append(UrlEncode(sourceText, codePage));
    Append(request.body, form->beforePairCode);
    // The pair codes are ASCII; the bar of "en|de" goes as a literal "|".
    request.body.append(pairCode.toLatin1());
    Append(request.body, form->afterPairCode);
    return request;
}

QStringView OpeningMarker(QStringView engineName)
{
    const EngineForm *form = FindForm(engineName);
    return form ? form->openingMarker : QStringView();
}

}  // namespace quendra
