#pragma once

#include "cli/arguments.h"

#include "core/database/languagecodes.h"

#include <QString>

#include <optional>

namespace quendra {
struct LanguageRanking;
}

namespace quendra::cli {

enum class ResultFormat {
    Tsv,    // one line per text: code, a tab, the alternatives joined by ","
    Jsonl,  // one JSON object per line and text
};

// How identify writes its answers.
struct ResultStyle {
    ResultFormat format = ResultFormat::Tsv;
    CodeSystem codes = CodeSystem::Native;
    int alternatives = 3;
    bool distances = false;     // TSV: code:distance (JSON always has them)
    bool confidences = false;   // code:confidence, after the distance; JSON: "confidence"
    // Below this confidence of the closest language the answer is "und".
    std::optional<double> minConfidence;
    bool withFileName = false;  // TSV: the text's file in a first column (JSON always has it)
    bool lines = false;         // every line is a text: JSON tells its number
};

// Where a text came from: its file ("-" for standard input) and, when every
// line is a text, the line's number from 1.
struct TextSource {
    QString file;
    qint64 line = 0;
};

// --format, --codes, --alternatives, --distances, -H/--with-filename; the file
// name is shown by default when there are several files, as grep does.
// Throws UsageError for a value it does not know.
ResultStyle ReadResultStyle(const ParsedArguments &parsed, qsizetype fileCount);
CodeSystem ReadCodeSystem(const ParsedArguments &parsed);

// One text's answer, without the line break. A text without letters, and one
// whose closest language falls below minConfidence, is answered "und".
QString FormatResult(const LanguageRanking &ranking, const TextSource &source, const ResultStyle &style);

// text as a JSON string, quotes included.
QString JsonString(const QString &text);

}  // namespace quendra::cli
