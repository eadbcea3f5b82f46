/*
 * Turns a text to translate into a request and an engine's answer into a TranslationOutcome; the
 * sending happens between the two calls. PrepareTranslation picks the address, line breaks and
 * code page, and the page it returns must be handed back to ReadTranslation, which may need it to
 * decode a web page. "Apertium" takes its own way through both: no code page is chosen for it, and
 * its answer is read as JSON.
 */
#include "core/translation/translationrun.h"

#include "core/database/languagecodes.h"
#include "core/translation/answer.h"
#include "core/translation/request.h"
#include "core/translation/translationpair.h"
#include "core/translation/translationsettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>


namespace quendra {

namespace {

bool IsApertium(QStringView engineName)
{
    return engineName == QLatin1StringView(Apertium.data(), qsizetype(Apertium.size()));
}

// The page Windows would use for the language: by its script, else by the
// language itself.
std::optional<CodePage> PageOfLanguage(QStringView code)
{
    const QString isoCode = CodeIn(code.toString(), CodeSystem::Iso639_3);
    const QLocale::Language language = QLocale::codeToLanguage(isoCode, QLocale::ISO639Part3);
    // AnyLanguage is how QLocale says that it does not know the code; going on with it would
    // choose a page unrelated to the text.
    if (language == QLocale::AnyLanguage)
        return std::nullopt;
    return CodePage::forLocale(QLocale(language));
}

bool Holds(const CodePage &page, QStringView text)
{
    // The encoded bytes are dropped: the call is made for its count of characters the page lacks.
    qsizetype lacking = 0;
    page.encode(text, &lacking);
    return lacking == 0;
}

TranslationOutcome ApertiumAnswer(int statusCode, QByteArrayView answer)
{
    if (statusCode != 200)
        return {std::nullopt, RunFailure::NoTranslation};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {std::nullopt, RunFailure::Unreadable};
    const QJsonObject object = document.object();
    const QJsonValue text = object.value(u"responseData").toObject().value(u"translatedText");
    // Absent keys need no checks of their own: a missing responseStatus reads as 0 and a missing
    // translatedText is no string, so both end here.
    if (object.value(u"responseStatus").toInt() != 200 || !text.isString())
        return {std::nullopt, RunFailure::NoTranslation};
    return {text.toString(), RunFailure::NoTranslation};
}

}  // namespace

CodePage RequestCodePage(QStringView sourceText, const CodePage &configured, QStringView sourceCode)
{
    if (Holds(configured, sourceText))
        return configured;
    if (const std::optional<CodePage> page = PageOfLanguage(sourceCode); page && Holds(*page, sourceText))
        return *page;
    // The lowest number wins when several pages hold the text, so the same text gets the same page
    // at each run.
    for (int number = 1250; number <= 1258; ++number) {
        const CodePage page = *CodePage::byNumber(number);
        if (Holds(page, sourceText))
            return page;
    }
    // Here some characters will be lost whichever page is taken, so the user's own setting
    // decides.
    return configured;
}

std::optional<PreparedTranslation> PrepareTranslation(const TranslationSettings &settings, QStringView engineName,
                                                      QStringView pairCode, QStringView sourceCode,
                                                      QStringView sourceText)
{
    const QUrl baseAddress = settings.baseAddress(engineName);
    if (baseAddress.isEmpty())
        return std::nullopt;
    QString text = sourceText.toString();
    CodePage codePage = settings.codePage;
    if (!IsApertium(engineName)) {
        // The box gives line breaks as LF alone; a form sends them as CR LF.
        text.replace(u'\n', QStringLiteral("\r\n"));
        // Chosen for this very text rather than once per session, so one foreign character can
        // move a single request to another page while the settings stay as they are.
        codePage = RequestCodePage(text, settings.codePage, sourceCode);
    }
    const std::optional<TranslationRequest> request = BuildTranslationRequest(engineName, text, pairCode, codePage);
    if (!request)
        return std::nullopt;
    return PreparedTranslation{RequestAddress(baseAddress, request->path), request->body, codePage};
}

TranslationOutcome ReadTranslation(QStringView engineName, int statusCode, QByteArrayView answer,
                                   QByteArrayView contentType, const CodePage &requestCodePage)
{
    if (IsApertium(engineName))
        return ApertiumAnswer(statusCode, answer);
    const QString page = DecodeAnswer(answer, contentType, requestCodePage);
    // The failure value counts only when no translation was cut out; with one present it is just
    // the field's default.
    return {CutOutTranslation(page, OpeningMarker(engineName)), RunFailure::NoTranslation};
}

}  // namespace quendra
