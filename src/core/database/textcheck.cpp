/*
 * Scans a typed code or name for the first thing that keeps it from being taken, and words the
 * finding in the interface language. Codes and names share one scan, which a flag makes stricter
 * for codes. The result carries the kind, place and character that describe later fills into its
 * text.
 */
#include "core/database/textcheck.h"

#include "core/text/localtext.h"

namespace quendra {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isLineBreak(char32_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028
           || c == 0x2029;
}

TextProblem check(const QString &text, bool code)
{
    if (code && text.isEmpty())
        return {TextProblem::Kind::Empty, 0, 0};
    // Looked for at the start only: the loop below lets a later U+FEFF pass.
    if (text.startsWith(QChar(0xFEFF)))
        return {TextProblem::Kind::ByteOrderMark, 0, 0xFEFF};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text[i + 1]);
            // Steps over the low half, which would otherwise be taken for a lone surrogate.
            ++i;
            continue;  // every character outside the BMP can be stored
        }
        const qsizetype at = i;
        if (unit.isSurrogate() || c == 0xFFFE || c == 0xFFFF)
            return {TextProblem::Kind::NotACharacter, at, c};
        // Asked before isControl, which matches a tab or line feed too and would report it as
        // Control.
        if (code && isLineBreak(c))
            return {TextProblem::Kind::TabOrLineBreak, at, c};
        if (isControl(c))
            return {TextProblem::Kind::Control, at, c};
    }
    return {};
}

}  // namespace

TextProblem CheckCode(const QString &code)
{
    return check(code, true);
}

TextProblem CheckName(const QString &name)
{
    return check(name, false);
}

QString TextProblem::describe(const QString &interfaceLanguage) const
{
    // Indexed by the number of the Kind, so the rows must keep the order of the enum, with one row
    // for each kind.
    static constexpr LocalText Texts[] = {
        {"", "", ""},
        {"je prázdný", "it is empty", "ĝi estas malplena"},
        {"obsahuje řídicí znak U+%1 na pozici %2", "it holds the control character U+%1 at position %2",
         "ĝi enhavas la stirsignon U+%1 ĉe la pozicio %2"},
        {"obsahuje tabulátor nebo konec řádku (U+%1 na pozici %2)",
         "it holds a tab or a line break (U+%1 at position %2)",
         "ĝi enhavas tabon aŭ linifinon (U+%1 ĉe la pozicio %2)"},
        {"obsahuje U+%1 na pozici %2, což není znak", "it holds U+%1 at position %2, which is not a character",
         "ĝi enhavas U+%1 ĉe la pozicio %2, kiu ne estas signo"},
        {"začíná znakem U+%1 (značka pořadí bajtů), který mnohé programy nepozorovaně vypouštějí",
         "it begins with U+%1 (a byte order mark), which many programs drop unseen",
         "ĝi komenciĝas per U+%1 (bajtorda marko), kiun multaj programoj nevideble forlasas"},
    };
    QString result = InLanguage(Texts[int(kind)], interfaceLanguage);
    // These texts have no place markers to fill.
    if (kind == Kind::None || kind == Kind::Empty)
        return result;
    if (kind == Kind::ByteOrderMark)
        return result.arg(QStringLiteral("FEFF"));
    // The first arg fills %1, the second the %2 left over. Positions are shown from 1: a tab at
    // index 2 reads "U+0009 at position 3".
    return result.arg(QString::number(quint32(character), 16).toUpper().rightJustified(4, QLatin1Char('0')))
        .arg(position + 1);
}

}  // namespace quendra
