#include "cli/resultformat.h"

#include "cli/context.h"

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

QString Tsv(const LanguageRanking &ranking, const TextSource &source, const ResultStyle &style, qsizetype shown)
{
    QString line;
    if (style.withFileName)
        line = source.file + QLatin1Char('\t');
    line += CodeIn(ranking.language, style.codes);
    if (style.distances)
        line += QLatin1Char(':') + Distance(ranking.distances.front());
    line += QLatin1Char('\t');
    for (qsizetype i = 0; i < shown; ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += CodeIn(ranking.alternativeLanguages[i], style.codes);
        if (style.distances)
            line += QLatin1Char(':') + Distance(ranking.distances[size_t(i) + 1]);
    }
    return line;
}

QString Jsonl(const LanguageRanking &ranking, const TextSource &source, const ResultStyle &style, qsizetype shown)
{
    QString line = QStringLiteral("{\"file\":") + JsonString(source.file);
    if (style.lines)
        line += QStringLiteral(",\"line\":%1").arg(source.line);
    line += QStringLiteral(",\"language\":") + JsonString(CodeIn(ranking.language, style.codes));
    line += QStringLiteral(",\"distance\":") + Distance(ranking.distances.front());
    line += QStringLiteral(",\"alternatives\":[");
    for (qsizetype i = 0; i < shown; ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += QStringLiteral("{\"language\":") + JsonString(CodeIn(ranking.alternativeLanguages[i], style.codes))
                + QStringLiteral(",\"distance\":") + Distance(ranking.distances[size_t(i) + 1])
                + QLatin1Char('}');
    }
    line += QStringLiteral("]}");
    return line;
}

}  // namespace

QString FormatResult(const LanguageRanking &ranking, const TextSource &source, const ResultStyle &style)
{
    const qsizetype shown = std::min<qsizetype>(style.alternatives, ranking.alternativeLanguages.size());
    return style.format == ResultFormat::Jsonl ? Jsonl(ranking, source, style, shown)
                                               : Tsv(ranking, source, style, shown);
}

}  // namespace quendra::cli
