/*
 * Sorts characters into kept, word-breaking and deleted ones, and packs that choice with other
 * flags into a byte per UTF-16 unit. MakeUnitFlags asks KindOf about each unit but surrogates.
 * KindOf also takes code points beyond the table.
 */
#include "core/text/textunits_p.h"

#include <QChar>
#include <QString>

namespace quendra::textunits {

Kind KindOf(char32_t c)
{
    // Ahead of the switch, whose categories would make breaks of ASCII digits, "+" and "$".
    if (c < 0x80)
        return Kind::Keep;
    // By category these are nonspacing marks, which the switch would keep.
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return Kind::Format;  // variation selectors
    switch (QChar::category(c)) {
    case QChar::Other_Format:
        return Kind::Format;
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Other:  // pictographs and emoji, and U+FFFD for bytes that were no text
    case QChar::Mark_Enclosing:  // the keycap of 1️⃣
        return Kind::Break;
    case QChar::Symbol_Modifier:
        return c >= 0x1F3FB && c <= 0x1F3FF ? Kind::Break : Kind::Keep;  // emoji skin tones
    default:
        return Kind::Keep;
    }
}

UnitFlagTable MakeUnitFlags()
{
    UnitFlagTable flags{};
    for (char32_t u = 0; u < 0x10000; ++u) {
        // Half a pair has no kind of its own; its flags stay 0, so not Plain.
        if (QChar::isSurrogate(u))
            continue;
        const Kind kind = KindOf(u);
        quint8 unit = quint8(kind);
        if (QChar::isLetter(u))
            unit |= Letter;
        if (QChar::isMark(u))
            unit |= Mark;
        // Conjoining Hangul jamo compose under NFC despite combining class 0.
        bool plain = kind == Kind::Keep && !QChar::isMark(u) && QChar::combiningClass(u) == 0
                     && !(u >= 0x1100 && u <= 0x11FF);
        if (u < 0x80) {
            plain = u != U'<' && u != U'&' && u != U'@' && u != U'#' && u != U':' && u != U'.';
        } else if (plain && u >= 0x300 && QChar::decompositionTag(u) == QChar::Canonical) {
            // A canonical decomposition may recompose: U+1E00 stays itself and is plain, U+212B
            // turns into U+00C5 and is not.
            const QString alone = QString(QChar(char16_t(u)));
            plain = alone.normalized(QString::NormalizationForm_C) == alone;
        }
        if (plain)
            unit |= Plain;
        flags[u] = unit;
    }
    return flags;
}

}  // namespace quendra::textunits
