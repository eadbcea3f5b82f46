#pragma once


#include "core/database/languagecodes.h"
#include "core/statistics/identifier.h"
#include "core/statistics/segments.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <string>
#include <vector>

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
    bool fileField = true;      // JSON: the "file" field (the server's texts come from no file)
};

// Where a text came from: its file ("-" for standard input) and, when every
// line is a text, the line's number from 1.
struct TextSource {
    QString file;
    qint64 line = 0;
};

// Writes the answers of one thread's texts in a style, straight as UTF-8;
// it keeps what many answers share (the file's text, the codes in another
// system) so that each answer costs no more than its digits.
class ResultWriter {
public:
    explicit ResultWriter(const ResultStyle &style) : m_style(style) {}

    // One text's answer and a line break: UnknownLanguage where the
    // identification has no answer (in JSON with its "reason", and its
    // "script" for the reason NoAnswer::Script), then its alternatives.
    void append(QByteArray &answers, const Identification &answer, const TextSource &source);
    // One line per span of a text: start, end, code and confidence (empty,
    // or null in JSON, where the method gives none); in JSON a span answered
    // UnknownLanguage has its reason after the code.
    void appendSegments(QByteArray &answers, const std::vector<Segment> &segments, const TextSource &source);

private:
    void appendCode(std::string &out, QStringView code);
    void appendLanguage(std::string &out, const Identification &identification, size_t place);
    // JSON: why a text or a span is answered UnknownLanguage, and the script
    // no language uses for that reason.
    void appendReason(std::string &out, NoAnswer noAnswer, const QString &script);
    // The file's column or field, as the first of a line.
    void appendFile(std::string &out, const TextSource &source);

    ResultStyle m_style;
    QString m_file;            // the file of the last answer,
    std::string m_fileText;    // and how each answer starts with it
    bool m_fileWritten = false;
    struct ConvertedCode {
        QString native;
        QString code;  // in the style's system
    };
    QHash<const QChar *, ConvertedCode> m_codes;  // by where the native code's text lies
    std::string m_answer;
};

// What the style asks of each answer: its alternatives, the bound of
// --min-confidence, and whether the scores are written.
AnswerRules AnswerRulesOf(const ResultStyle &style);

// One text's answer, without the line break, as ResultWriter writes it, its
// languages answered by the style's rules.
QString FormatResult(const Identification &identification, const TextSource &source, const ResultStyle &style);

// text as a JSON string, quotes included.
QString JsonString(const QString &text);

// value with that many decimals (0 to 6), exactly as QString::number(value,
// 'f', decimals) writes it, without building a string for most values.
void AppendFixed(std::string &text, double value, int decimals);

}  // namespace quendra::cli
