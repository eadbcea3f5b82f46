/*
 * Turns a text and a pair code into what is posted to an engine. The text first gets the engine's
 * line breaks, then a code page is chosen for it, then the engine's own builder makes path and
 * body, and the path is joined to the configured base address. The chosen page is returned too,
 * since the answer may have to be read with it.
 */
#include "core/translation/translationrun.h"

#include "core/database/languagecodes.h"
#include "core/translation/translationsettings.h"

#include <QLocale>

namespace quendra {

namespace {

// The page Windows would use for the language: by its script, else by the
// language itself.
std::optional<CodePage> PageOfLanguage(QStringView code)
{
    // Qt finds languages by ISO code, so the database code is converted first; a code Qt does not
    // know comes back as AnyLanguage and gives no page.
    const QString isoCode = CodeIn(code.toString(), CodeSystem::Iso639_3);
    const QLocale::Language language = QLocale::codeToLanguage(isoCode, QLocale::ISO639Part3);
    if (language == QLocale::AnyLanguage)
        return std::nullopt;
    return CodePage::forLocale(QLocale(language));
}

bool Holds(const CodePage &page, QStringView text)
{
    qsizetype lacking = 0;
    // Encoded only for the count of characters the page lacks; the bytes are dropped.
    page.encode(text, &lacking);
    return lacking == 0;
}

}  // namespace

CodePage RequestCodePage(QStringView sourceText, const CodePage &configured, QStringView sourceCode)
{
    if (Holds(configured, sourceText))
        return configured;
    if (const std::optional<CodePage> page = PageOfLanguage(sourceCode); page && Holds(*page, sourceText))
        return *page;
    for (int number = 1250; number <= 1258; ++number) {
        // Dereferenced without a check: every number in the loop must be a page byNumber() knows.
        const CodePage page = *CodePage::byNumber(number);
        if (Holds(page, sourceText))
            return page;
    }
    return configured;
}

std::optional<PreparedTranslation> PrepareTranslation(const TranslationSettings &settings, const Engine &engine,
                                                      QStringView pairCode, QStringView sourceCode,
                                                      QStringView sourceText)
{
    const QUrl &baseAddress = settings.baseAddress(engine);
    if (baseAddress.isEmpty())
        return std::nullopt;
    QString text = sourceText.toString();
    // Done before the page is chosen and the body built, so both work on the text as it is sent.
    if (engine.lineBreaks == LineBreaks::CrLf)
        text.replace(u'\n', QStringLiteral("\r\n"));
    const CodePage codePage = engine.coding == TextCoding::WindowsCodePage
                                  ? RequestCodePage(text, settings.codePage, sourceCode)
                                  : settings.codePage;
    const TranslationRequest request = engine.buildRequest(text, pairCode, codePage);
    return PreparedTranslation{RequestAddress(baseAddress, request.path), request.body, codePage};
}

}  // namespace quendra
