/*
 * Answers which engine can translate which language pair by searching the constexpr table
 * TranslationPairs from its first record. EngineTranslates and PairCode share FindPair, so a pair
 * reported as handled also has a code to send. IsTranslatable leaves the engine out of the
 * comparison.
 */
#include "core/translation/translationpairs.h"

#include <QLatin1StringView>

#include <algorithm>

namespace quendra {

namespace {

// Exact, case-sensitive: "ENG" is not "eng".
bool Same(QStringView text, std::string_view tableText)
{
    return text == QLatin1StringView(tableText.data(), qsizetype(tableText.size()));
}

const TranslationPair *FindPair(QStringView sourceCode, QStringView targetCode, QStringView engineName)
{
    const auto found = std::find_if(TranslationPairs.begin(), TranslationPairs.end(), [&](const TranslationPair &pair) {
        return Same(engineName, pair.engineName) && Same(sourceCode, pair.sourceCode)
               && Same(targetCode, pair.targetCode);
    });
    // The pointer leads into the constant table, which lives as long as the program, so callers
    // neither free nor copy the record.
    return found == TranslationPairs.end() ? nullptr : &*found;
}

}  // namespace

bool IsTranslatable(QStringView sourceCode, QStringView targetCode)
{
    return std::any_of(TranslationPairs.begin(), TranslationPairs.end(), [&](const TranslationPair &pair) {
        return Same(sourceCode, pair.sourceCode) && Same(targetCode, pair.targetCode);
    });
}

bool EngineTranslates(QStringView engineName, QStringView sourceCode, QStringView targetCode)
{
    return FindPair(sourceCode, targetCode, engineName) != nullptr;
}

// For "eng", "ger" and "SysTran" the search passes over the "en|de" record, whose engine differs,
// and gives "en_de".
std::optional<QString> PairCode(QStringView sourceCode, QStringView targetCode, QStringView engineName)
{
    const TranslationPair *pair = FindPair(sourceCode, targetCode, engineName);
    if (!pair)
        return std::nullopt;
    return QString::fromLatin1(pair->pairCode.data(), qsizetype(pair->pairCode.size()));
}

}  // namespace quendra
