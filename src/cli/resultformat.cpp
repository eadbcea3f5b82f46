#include "cli/resultformat.h"

#include "cli/context.h"
#include "cli/identifyanswer.h"

#include "core/statistics/ranking.h"

#include <algorithm>

namespace quendra::cli {

CodeSystem ReadCodeSystem(const ParsedArguments &parsed)
{
    const QString codes = parsed.value("--codes");
    if (!parsed.has("--codes") || codes == QLatin1String("native"))
        return CodeSystem::Native;
    if (codes == QLatin1String("iso639-1"))
        return CodeSystem::Iso639_1;
    if (codes == QLatin1String("iso639-3"))
        return CodeSystem::Iso639_3;
    throw UsageError{QStringLiteral("--codes is native, iso639-1 or iso639-3, not \"%1\"").arg(codes)};
}

ResultStyle ReadResultStyle(const ParsedArguments &parsed, qsizetype fileCount)
{
    ResultStyle style;
    const QString format = parsed.value("--format");
    if (format == QLatin1String("jsonl"))
        style.format = ResultFormat::Jsonl;
    else if (parsed.has("--format") && format != QLatin1String("tsv"))
        throw UsageError{QStringLiteral("--format is tsv or jsonl, not \"%1\"").arg(format)};
    style.codes = ReadCodeSystem(parsed);
    style.alternatives = CountOption(parsed, "--alternatives", 3);
    style.distances = parsed.has("--distances");
    style.withFileName = parsed.has("--with-filename") || parsed.has("-H") || fileCount > 1;
    style.lines = parsed.has("--lines");
    return style;
}

QString JsonString(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QLatin1String("\\\"");
            break;
        case '\\':
            quoted += QLatin1String("\\\\");
            break;
        case '\n':
            quoted += QLatin1String("\\n");
            break;
        case '\r':
            quoted += QLatin1String("\\r");
            break;
        case '\t':
            quoted += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

namespace {

QString Tsv(const IdentifyAnswer &answer, const TextSource &source, const ResultStyle &style)
{
    const auto annotated = [&style](const IdentifyAnswer::Language &language) {
        QString text = CodeIn(language.code, style.codes);
        if (style.distances)
            text += QLatin1Char(':') + Distance(language.score);
        if (style.confidences && language.confidence)
            text += QLatin1Char(':') + Confidence(*language.confidence);
        return text;
    };
    QString line;
    if (style.withFileName)
        line = source.file + QLatin1Char('\t');
    line += answer.answered ? annotated(*answer.answered) : answer.code;
    line += QLatin1Char('\t');
    for (size_t i = 0; i < answer.alternatives.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += annotated(answer.alternatives[i]);
    }
    return line;
}

QString Jsonl(const IdentifyAnswer &answer, const TextSource &source, const ResultStyle &style)
{
    // The likelihood method's score is no distance: a reader must not take one for the other.
    const auto members = [&style](const IdentifyAnswer::Language &language) {
        QString text = QStringLiteral("\"language\":") + JsonString(CodeIn(language.code, style.codes))
                       + (language.confidence ? QStringLiteral(",\"score\":") : QStringLiteral(",\"distance\":"))
                       + Distance(language.score);
        if (language.confidence)
            text += QStringLiteral(",\"confidence\":") + Confidence(*language.confidence);
        return text;
    };
    QString line = QStringLiteral("{\"file\":") + JsonString(source.file);
    if (style.lines)
        line += QStringLiteral(",\"line\":%1").arg(source.line);
    line += QLatin1Char(',') + (answer.answered ? members(*answer.answered)
                                                : QStringLiteral("\"language\":") + JsonString(answer.code));
    line += QStringLiteral(",\"alternatives\":[");
    for (size_t i = 0; i < answer.alternatives.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += QLatin1Char('{') + members(answer.alternatives[i]) + QLatin1Char('}');
    }
    line += QStringLiteral("]}");
    return line;
}

}  // namespace

QString FormatResult(const LanguageRanking &ranking, const TextSource &source, const ResultStyle &style)
{
    const IdentifyAnswer answer = AnswerOf(ranking, style.alternatives, style.minConfidence);
    return style.format == ResultFormat::Jsonl ? Jsonl(answer, source, style) : Tsv(answer, source, style);
}

}  // namespace quendra::cli
