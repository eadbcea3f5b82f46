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
    // "U.S."). No sentence ends there either. Looked at unit by unit: a
    // surrogate may end a sentence and is no letter, which only widens a
    // window.
    const std::array<Kind, 0x10000> &kinds = PlaneKinds();
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
    const auto afresh = [&](qsizetype at) {
        return at >= 2 && units[at - 1] == u' ' && kinds[units[at - 2]] == Kind::Letter;
    };
    qsizetype floor = 0;  // where the last window ended
    for (qsizetype at = 0;; ++at) {
        while (at < size && kinds[units[at]] != Kind::MayEnd)
            ++at;
        if (at == size)
            break;
        qsizetype begin = at;
        while (begin > floor && !afresh(begin))
            --begin;
        qsizetype end = at + 1;
        while (end < size && !afresh(end))
            ++end;
        add(begin, end);
        floor = end;
        at = end - 1;
    }
    show();
}

}  // namespace quendra
