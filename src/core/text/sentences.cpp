#include "core/text/sentences.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <array>
#include <memory>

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

Kind KindOf(char32_t c)
{
    if (c == u' ')
        return Kind::Space;
    if (c < 0x80) {
        if (c == u'.' || c == u'!' || c == u'?' || c < 0x20 || c == 0x7F)
            return Kind::MayEnd;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return Kind::Letter;
        return Kind::Other;
    }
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

// The kinds of the Basic Multilingual Plane, worked out once: a look-up
// rather than a category's for every letter.
const std::array<Kind, 0x10000> &PlaneKinds()
{
    static const auto kinds = [] {
        auto table = std::make_unique<std::array<Kind, 0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c)
            (*table)[c] = KindOf(c);
        return table;
    }();
    return *kinds;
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
    const std::array<Kind, 0x10000> &planeKinds = PlaneKinds();
    for (qsizetype at = 0; at < size;) {
        char32_t c = text[at].unicode();
        qsizetype next = at + 1;
        if (QChar::isHighSurrogate(c) && next < size && text[next].isLowSurrogate()) [[unlikely]] {
            c = QChar::surrogateToUcs4(char16_t(c), text[next].unicode());
            ++next;
        }
        const Kind kind = c < 0x10000 ? planeKinds[c] : KindOf(c);
        at = next;
        // Letters and spaces without a branch to guess; a stop and an open
        // window are rare.
        const bool restart = kind == Kind::Space && afterLetter;
        afresh = restart ? next : afresh;
        afterLetter = kind == Kind::Letter;
        if (kind == Kind::MayEnd || openFrom >= 0) [[unlikely]] {
            if (kind == Kind::MayEnd) {
                if (openFrom < 0)
                    openFrom = afresh;
            } else if (restart) {
                add(openFrom, next);
                openFrom = -1;
            }
        }
    }
    if (openFrom >= 0)
        add(openFrom, size);
    show();
}

}  // namespace quendra
