/*
 * Both functions run the same scan, which swaps characters one for one, so the result is as long
 * as the input; only the predicate for what to keep differs.
 */
#include "cli/safetext.h"

namespace quendra::cli {

namespace {

template <typename Keep>
QString Replaced(QStringView text, Keep keep)
{
    const auto unsafe = [&](qsizetype i) { return IsControlCharacter(text[i].unicode()) && !keep(i); };
    qsizetype first = 0;
    while (first < text.size() && !unsafe(first))
        ++first;
    if (first == text.size())
        return text.toString();
    QString safe = text.toString();
    for (qsizetype i = first; i < text.size(); ++i) {
        if (unsafe(i))
            safe[i] = ReplacedCharacter;
    }
    return safe;
}

}  // namespace

QString SafeText(QStringView text)
{
    return Replaced(text, [text](qsizetype i) {
        const char16_t c = text[i].unicode();
        // In "a\r\nb" the CR stays; in "a\rb", or as the last character, it is replaced.
        return c == u'\t' || c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
    });
}

QString SafeField(QStringView text)
{
    return Replaced(text, [](qsizetype) { return false; });
}

}  // namespace quendra::cli
