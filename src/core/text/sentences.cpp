#include "core/text/sentences.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <array>

namespace quendra {

namespace {

// What a character is to the windows: a space (U+0020 only); one with
// which or right after which a sentence may end (a full stop, question or
// exclamation mark, a control or a line or paragraph break; outside ASCII
// anything but a letter, a mark, a number or a space, which is more than
// those but keeps every script's stops without a table of them); a letter
// that ends any run of stops, closing marks and spaces that might end a
// sentence (not a modifier letter: some of those go with the character
// before them); anything else.
enum class Kind : quint8 { Other, Space, MayEnd, Letter };

constexpr Kind AsciiKindOf(char32_t c)
{
    if (c == u' ')
        return Kind::Space;
    if (c == u'.' || c == u'!' || c == u'?' || c < 0x20 || c == 0x7F)
        return Kind::MayEnd;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return Kind::Letter;
    return Kind::Other;
}

constexpr auto AsciiKinds = [] {
    std::array<Kind, 0x80> kinds{};
    for (char32_t c = 0; c < 0x80; ++c)
        kinds[c] = AsciiKindOf(c);
    return kinds;
}();

Kind KindOf(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
        return Kind::Letter;
    case QChar::Letter_Modifier:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Separator_Space:
        return Kind::Other;
    default:
        return Kind::MayEnd;
    }
}

}  // namespace

void FindSentenceBoundaries(QStringView text, std::vector<qsizetype> &boundaries, std::vector<unsigned char> &room)
{
    boundaries.clear();
    qsizetype windowBegin = -1;  // the window waiting to be shown, if any
    qsizetype windowEnd = -1;
    const auto show = [&] {
        if (windowBegin < 0)
            return;
        const qsizetype length = windowEnd - windowBegin;
        // The finder's attributes in room kept from text to text, one byte a unit.
        if (room.size() < size_t(2 * (length + 1)))
            room.resize(size_t(2 * (length + 1)));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text.data() + windowBegin, length, room.data(),
                                   qsizetype(room.size()));
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < length; at = finder.toNextBoundary())
            boundaries.push_back(windowBegin + at);
    };
    const auto add = [&](qsizetype begin, qsizetype end) {
        // Windows that touch are shown as one, others apart: a start of the
        // finder costs less than the characters between them.
        if (windowBegin >= 0 && begin == windowEnd) {
            windowEnd = end;
            return;
        }
        show();
        windowBegin = begin;
        windowEnd = end;
    };

    // After a letter and a space the finder goes on as at the start of a
    // text: the letter ends whatever might have ended a sentence, and the
    // space keeps a stop after it from being read with the letter (as in
    // "U.S."). No sentence ends there either.
    const qsizetype size = text.size();
    qsizetype afresh = 0;     // the last place where the finder goes on as at the start
    qsizetype openFrom = -1;  // the window's start, while one is open
    bool afterLetter = false;
    for (qsizetype at = 0; at < size;) {
        char32_t c = text[at].unicode();
        qsizetype next = at + 1;
        Kind kind;
        if (c < 0x80) {
            kind = AsciiKinds[c];
        } else {
            if (QChar::isHighSurrogate(c) && next < size && text[next].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(char16_t(c), text[next].unicode());
                ++next;
            }
            kind = KindOf(c);
        }
        at = next;
        switch (kind) {
        case Kind::Space:
            if (afterLetter) {
                afresh = next;
                if (openFrom >= 0) {
                    add(openFrom, next);
                    openFrom = -1;
                }
            }
            afterLetter = false;
            break;
        case Kind::MayEnd:
            if (openFrom < 0)
                openFrom = afresh;
            afterLetter = false;
            break;
        case Kind::Letter:
            afterLetter = true;
            break;
        case Kind::Other:
            afterLetter = false;
            break;
        }
    }
    if (openFrom >= 0)
        add(openFrom, size);
    show();
}

}  // namespace quendra
