#include "core/text/spaces.h"

namespace quendra {

QString &CollapseSpaces(QString &text)
{
    // Halving pairs until none is left shrinks every run of spaces to one.
    if (!text.contains(QLatin1String("  ")))
        return text;
    qsizetype kept = 0;
    bool afterSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u' ' && afterSpace)
            continue;
        afterSpace = c == u' ';
        text[kept++] = c;
    }
    text.truncate(kept);
    return text;
}

}  // namespace quendra
