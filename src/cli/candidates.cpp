#include "cli/candidates.h"

#include "core/database/languagedatabase.h"

#include <QSet>

namespace quendra::cli {

namespace {

QSet<QString> NativeCodes(const LanguageDatabase &database, const char *option, const QStringList &given,
                          CodeSystem codes)
{
    QSet<QString> natives;
    for (const QString &code : given) {
        const QString native = NativeCode(code, codes);
        if (database.findLanguage(native) < 0)
            throw CommandFailure{QStringLiteral("%1: the database has no language with the code \"%2\"")
                                 .arg(QLatin1String(option), code)};
        natives.insert(native);
    }
    return natives;
}

}  // namespace

void RestrictCandidates(LanguageDatabase &database, const Options &options)
{
    if (!options.only && !options.ignore)
        return;
    const QSet<QString> only =
        options.only ? NativeCodes(database, "--only", *options.only, options.codes) : QSet<QString>();
    const QSet<QString> ignored =
        options.ignore ? NativeCodes(database, "--ignore", *options.ignore, options.codes) : QSet<QString>();
    for (int position = database.languageCount() - 1; position >= 0; --position) {
        const QString code = database.code(position).value_or(QString());
        if ((options.only && !only.contains(code)) || ignored.contains(code))
            database.removeLanguage(position);
    }
    if (database.languageCount() == 0)
        throw CommandFailure{QStringLiteral("no language is left to compare with")};
}

}  // namespace quendra::cli
