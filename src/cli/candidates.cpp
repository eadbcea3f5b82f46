/*
 * Turns --only and --ignore into the languages left to compare with. KeptCandidates() works on
 * codes alone and returns ascending positions. RestrictCandidates() uses them to remove the other
 * languages from a loaded database, while Identify() applies them directly to an index read
 * without the database, so both ways follow the same rules and fail alike.
 */
#include "cli/candidates.h"

#include "core/database/languagedatabase.h"

#include <QSet>

#include <algorithm>

namespace quendra::cli {

namespace {

// Brings each given code to its native form and throws at the first one the database lacks,
// quoting it as the user wrote it. Repeated codes fall together in the set.
QSet<QString> NativeCodes(const std::vector<QString> &codes, const char *option, const QStringList &given,
                          CodeSystem system)
{
    QSet<QString> natives;
    for (const QString &code : given) {
        const QString native = NativeCode(code, system);
        if (std::find(codes.begin(), codes.end(), native) == codes.end())
            throw CommandFailure{QStringLiteral("%1: the database has no language with the code \"%2\"")
                                 .arg(QLatin1String(option), code)};
        natives.insert(native);
    }
    return natives;
}

}  // namespace

std::vector<size_t> KeptCandidates(const std::vector<QString> &codes, const Options &options)
{
    const QSet<QString> only =
        options.only ? NativeCodes(codes, "--only", *options.only, options.codes) : QSet<QString>();
    const QSet<QString> ignored =
        options.ignore ? NativeCodes(codes, "--ignore", *options.ignore, options.codes) : QSet<QString>();
    std::vector<size_t> kept;
    for (size_t position = 0; position < codes.size(); ++position) {
        // Without --only everything passes, which an empty set could not express. --ignore wins
        // over --only: of a, b, c with --only a,b and --ignore b, position 0 is left.
        if ((!options.only || only.contains(codes[position])) && !ignored.contains(codes[position]))
            kept.push_back(position);
    }
    if (kept.empty())
        throw CommandFailure{QStringLiteral("no language is left to compare with")};
    return kept;
}

void RestrictCandidates(LanguageDatabase &database, const Options &options)
{
    if (!options.only && !options.ignore)
        return;
    std::vector<QString> codes;
    for (int position = 0; position < database.languageCount(); ++position)
        codes.push_back(database.code(position).value_or(QString()));
    const std::vector<size_t> kept = KeptCandidates(codes, options);
    // Goes from the last language to the first, so that a removal does not shift the positions
    // still to be looked up. The binary search relies on kept being ascending.
    for (int position = database.languageCount() - 1; position >= 0; --position) {
        if (!std::binary_search(kept.begin(), kept.end(), size_t(position)))
            database.removeLanguage(position);
    }
}

}  // namespace quendra::cli
