/*
 * Turns identification results into output lines, tab-separated or one JSON object per line, as
 * the style asks. ResultWriter builds each line in a reused string from smaller pieces (file
 * prefix, codes, numbers, reasons) and appends it whole to the caller's bytes. It keeps the last
 * file's prefix and the converted codes between calls, so a run of results from one file repeats
 * little work. Its append takes the answer as already decided, with its range of alternatives set;
 * FormatResult does that step itself, on a copy, for a single result.
 */
#include "cli/resultformat.h"

#include "cli/safetext.h"

#include "core/statistics/identifier.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quendra::cli {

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
            // DEL and the C1 controls too: JSON allows them raw, a terminal
            // showing the line would act on them.
            if (IsControlCharacter(c.unicode()))
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

namespace {

// Ten to the power of each number of decimals AppendFixed writes.
constexpr double Scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// The same powers as whole numbers, so that AppendFixed splits off the decimals by exact integer
// division. Both tables need an entry for every count its range check lets through, 0 to 6.
constexpr quint64 WholeScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Takes the digits from the last to the first, so they are filled in from the end of the buffer
// backwards.
void AppendWhole(std::string &text, quint64 value)
{
    // Enough for the largest quint64, 18446744073709551615, which has 20 digits.
    char digits[20];
    char *end = digits + sizeof digits;
    char *begin = end;
    // The test comes after the first digit, so that zero is written as "0" and not as nothing.
    do {
        *--begin = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    text.append(begin, size_t(end - begin));
}

// text as a field of TSV in UTF-8, its control characters replaced; the codes
// and file names the tool writes are nearly always plain ASCII.
void AppendText(std::string &out, QStringView text)
{
    const size_t start = out.size();
    for (const QChar c : text) {
        // The first character that is not printable ASCII takes back what was copied so far and
        // sends the whole text through SafeField. A tab or line break goes this way too, as it
        // would otherwise split the field or the line.
        if (c.unicode() >= 0x7F || c.unicode() < 0x20) {
            out.resize(start);
            const QByteArray utf8 = SafeField(text).toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
            return;
        }
        out += char(c.unicode());
    }
}

// JsonString(text) as UTF-8.
void AppendJsonString(std::string &out, QStringView text)
{
    // Short text with nothing to escape skips the conversion through QString. The quote and the
    // backslash are excluded because AppendText, used for the plain case, would copy them
    // unescaped.
    const bool plain = text.size() <= 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'"' && c != u'\\';
    });
    if (!plain) {
        const QByteArray utf8 = JsonString(text.toString()).toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    out += '"';
    AppendText(out, text);
    out += '"';
}

}  // namespace

// Appends value with the given number of decimals. For 2.0456 and 3 decimals, scaled is 2045.6,
// whole is 2045 and aboveHalf is 0.1, so rounded is 2046, which is split into 2 and 46 and written
// "2.046".
void AppendFixed(std::string &text, double value, int decimals)
{
    // Below a thousand, value × 10^decimals is off the exact product by far
    // less than the margin kept from a half, so the nearest whole number is
    // certain; a negative value that rounds to zero keeps its sign, which the
    // general path decides.
    if (decimals >= 0 && decimals <= 6) {
        const double magnitude = std::abs(value);
        // NaN fails this comparison, as infinity does, so neither reaches the conversion to
        // quint64, which is undefined for them.
        if (magnitude < 1e3) {
            const double scaled = magnitude * Scales[decimals];
            const quint64 whole = quint64(scaled);
            const double aboveHalf = scaled - double(whole) - 0.5;
            const quint64 rounded = whole + quint64(aboveHalf > 0);
            // Values too near a half, such as 0.5 with no decimals, are left to QString::number,
            // as is -0.0004 with 3 decimals, which rounds to zero but has a sign.
            if (std::abs(aboveHalf) > 1e-6 && (rounded != 0 || !std::signbit(value))) {
                if (value < 0)
                    text += '-';
                AppendWhole(text, rounded / WholeScales[decimals]);
                if (decimals > 0) {
                    char fraction[6];
                    quint64 rest = rounded % WholeScales[decimals];
                    // Runs over every place even when rest has become 0, which keeps the leading
                    // zeros: 46 with 3 decimals gives "046".
                    for (int i = decimals - 1; i >= 0; --i) {
                        fraction[i] = char('0' + rest % 10);
                        rest /= 10;
                    }
                    text += '.';
                    text.append(fraction, size_t(decimals));
                }
                return;
            }
        }
    }
    text += QString::number(value, 'f', decimals).toStdString();
}

void ResultWriter::appendCode(std::string &out, QStringView code)
{
    if (m_style.codes != CodeSystem::Native) {
        // The code table is searched once per code, not once per answer: the
        // rankings share their codes' text, so where it lies finds it again.
        ConvertedCode &converted = m_codes[code.data()];
        // An address can come to hold another text, so the stored one is compared before its
        // conversion is reused. A new entry, still empty, is filled here too.
        if (converted.native != code) {
            converted.native = code.toString();
            converted.code = CodeIn(converted.native, m_style.codes);
        }
        code = converted.code;
    }
    if (m_style.format == ResultFormat::Jsonl)
        AppendJsonString(out, code);
    else
        AppendText(out, code);
}

// Writes one language of the ranking; place must lie within both codes and scores, while
// confidences may be shorter. JSON gets bare members, which the caller puts inside braces. TSV
// gets the code, then the score and the confidence after colons if the style asks for them, as in
// abc:0.250000:0.900.
void ResultWriter::appendLanguage(std::string &out, const Identification &identification, size_t place)
{
    const QStringView code = identification.codes[place];
    const double score = identification.scores[place];
    const std::optional<double> confidence = place < identification.confidences.size()
                                                 ? std::optional(identification.confidences[place])
                                                 : std::nullopt;
    if (m_style.format == ResultFormat::Jsonl) {
        // The likelihood method's score is no distance: a reader must not take one for the other.
        out += "\"language\":";
        appendCode(out, code);
        out += confidence ? ",\"score\":" : ",\"distance\":";
        AppendFixed(out, score, 6);
        if (confidence) {
            out += ",\"confidence\":";
            AppendFixed(out, *confidence, 3);
        }
        return;
    }
    appendCode(out, code);
    if (m_style.distances) {
        out += ':';
        AppendFixed(out, score, 6);
    }
    if (m_style.confidences && confidence) {
        out += ':';
        AppendFixed(out, *confidence, 3);
    }
}

void ResultWriter::append(QByteArray &answers, const Identification &answer, const TextSource &source)
{
    // Written into a string of its own first, which grows without the
    // checks of each QByteArray append, then added whole.
    std::string &out = m_answer;
    out.clear();
    const bool json = m_style.format == ResultFormat::Jsonl;
    appendFile(out, source);
    if (json) {
        if (answer.answered()) {
            appendLanguage(out, answer, 0);
        } else {
            out.append("\"language\":\"").append(UnknownLanguage).append("\"");
            appendReason(out, answer.noAnswer, answer.script);
        }
        out += ",\"alternatives\":[";
        // The range excludes its end, so equal bounds give an empty list here and an empty second
        // column in TSV.
        for (size_t place = answer.firstAlternative; place < answer.endAlternative; ++place) {
            if (place > answer.firstAlternative)
                out += ',';
            out += '{';
            appendLanguage(out, answer, place);
            out += '}';
        }
        // Closes the object whose opening brace appendFile wrote.
        out += "]}\n";
    } else {
        if (answer.answered())
            appendLanguage(out, answer, 0);
        else
            out += UnknownLanguage;
        out += '\t';
        for (size_t place = answer.firstAlternative; place < answer.endAlternative; ++place) {
            if (place > answer.firstAlternative)
                out += ',';
            appendLanguage(out, answer, place);
        }
        out += '\n';
    }
    answers.append(out.data(), qsizetype(out.size()));
}

// Starts with a comma, so it must follow another member of the object. The reason is put between
// quotes as it is, while the script goes through the escaping.
void ResultWriter::appendReason(std::string &out, NoAnswer noAnswer, const QString &script)
{
    out.append(",\"reason\":\"").append(NoAnswerReason(noAnswer)).append("\"");
    if (noAnswer == NoAnswer::Script) {
        out += ",\"script\":";
        AppendJsonString(out, script);
    }
}

void ResultWriter::appendFile(std::string &out, const TextSource &source)
{
    const bool json = m_style.format == ResultFormat::Jsonl;
    // Without m_fileWritten, a first source with an empty file name would match the empty m_file,
    // and its JSON line would lack the opening brace. The shared-data test comes first because it
    // spares comparing the characters.
    if (!m_fileWritten || !(source.file.isSharedWith(m_file) || source.file == m_file)) {
        m_file = source.file;
        m_fileWritten = true;
        m_fileText.clear();
        if (json)
            m_fileText = m_style.fileField ? "{\"file\":" + JsonString(m_file).toStdString() + ',' : "{";
        else if (m_style.withFileName) {
            AppendText(m_fileText, m_file);
            m_fileText += '\t';
        }
    }
    out += m_fileText;
    // The line number changes from text to text, so it is kept out of the remembered prefix.
    if (json && m_style.lines) {
        out += "\"line\":";
        AppendWhole(out, quint64(source.line));
        out += ',';
    }
}

// Writes a line per segment: start, end, code and confidence, after the same prefix as append. An
// empty list of segments adds nothing.
void ResultWriter::appendSegments(QByteArray &answers, const std::vector<Segment> &segments, const TextSource &source)
{
    std::string &out = m_answer;
    const bool json = m_style.format == ResultFormat::Jsonl;
    for (const Segment &segment : segments) {
        out.clear();
        appendFile(out, source);
        out += json ? "\"start\":" : "";
        AppendWhole(out, quint64(segment.start));
        out += json ? ",\"end\":" : "\t";
        AppendWhole(out, quint64(segment.end));
        out += json ? ",\"code\":" : "\t";
        if (segment.noAnswer == NoAnswer::None) {
            appendCode(out, segment.code);
        } else {
            out.append(json ? "\"" : "").append(UnknownLanguage).append(json ? "\"" : "");
            if (json)
                appendReason(out, segment.noAnswer, segment.script);
        }
        out += json ? ",\"confidence\":" : "\t";
        // A missing confidence still takes its place, as null in JSON and as an empty last column
        // in TSV, so the columns stay the same.
        if (segment.confidence)
            AppendFixed(out, *segment.confidence, 3);
        else if (json)
            out += "null";
        out += json ? "}\n" : "\n";
        answers.append(out.data(), qsizetype(out.size()));
    }
}

AnswerRules AnswerRulesOf(const ResultStyle &style)
{
    AnswerRules rules;
    // A negative number of alternatives counts as none.
    rules.alternatives = std::max(style.alternatives, 0);
    rules.minConfidence = style.minConfidence;
    // Matches appendLanguage, which writes the score in JSON whatever the style's distances say,
    // and in TSV when they are asked for.
    rules.scoresRead = style.distances || style.format == ResultFormat::Jsonl;
    return rules;
}

QString FormatResult(const Identification &identification, const TextSource &source, const ResultStyle &style)
{
    // DecideAnswer changes what it is given, and the caller's identification is const.
    Identification answered = identification;
    DecideAnswer(answered, AnswerRulesOf(style));
    QByteArray text;
    ResultWriter(style).append(text, answered, source);
    // Drops the line break that append puts at the end, so the caller gets the bare line.
    text.chop(1);
    return QString::fromUtf8(text);
}

}  // namespace quendra::cli
