#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/resultformat.h"

#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/text/interfacelanguages.h"

#include <optional>

namespace quendra::cli {

namespace {

void Languages(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 0, 0);
    const QString interfaceLanguage = parsed.has("--interface")
                                          ? parsed.value("--interface")
                                          : QString::fromLatin1(InterfaceLanguages[FallbackInterfaceLanguage].code);
    if (InterfaceLanguagePosition(interfaceLanguage) < 0)
        throw UsageError{QStringLiteral("--interface is %1, not \"%2\"")
                             .arg(InterfaceLanguagesInWords(&InterfaceLanguage::code, "or"), interfaceLanguage)};

    const CodeSystem codes = ReadCodeSystem(parsed);

    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    for (int position = 0; position < database.languageCount(); ++position)
        context.output.line(CodeIn(database.code(position).value_or(QString()), codes) + '\t'
                            + LanguageName(database, position, interfaceLanguage));
}

void Ngrams(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 1, 1);
    const int top = CountOption(parsed, "--top", -1);
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    const int position = PositionOf(database, parsed.arguments.first());

    QStringList lines;
    Sorter orderList(context.setup.locale);
    try {
        lines = WithLanguagePosition(position, [&] {
            const std::optional<FrequencyProfile> profile = database.storedProfile(position);
            return StatisticsLines(profile ? &*profile : nullptr, orderList);
        });
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    const qsizetype shown = top < 0 ? lines.size() : std::min<qsizetype>(top, lines.size());
    // Ordered as on the screen, but with a decimal point whatever the locale.
    for (qsizetype i = 0; i < shown; ++i) {
        const qsizetype percent = lines[i].indexOf(QLatin1Char('%'));
        context.output.line(lines[i].left(percent).replace(orderList.decimalPoint(), QLatin1String("."))
                            + lines[i].mid(percent));
    }
}

void Compare(const ParsedArguments &parsed, Context &context)
{
    ExpectArguments(parsed, 2, 2);
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    const int first = PositionOf(database, parsed.arguments[0]);
    const int second = PositionOf(database, parsed.arguments[1]);

    double distance = 0;
    try {
        // A stored profile that cannot be read names its language itself.
        const std::optional<FrequencyProfile> firstProfile = database.storedProfile(first);
        const std::optional<FrequencyProfile> secondProfile = database.storedProfile(second);
        distance = ProfileDistance(firstProfile ? &*firstProfile : nullptr, secondProfile ? &*secondProfile : nullptr);
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    context.output.line(QString::number(SimilarityIndex(distance)) + '\t' + Distance(distance));
}

constexpr OptionSpec DatabaseOnly[] = {{"--db", true}};
constexpr OptionSpec LanguagesOptions[] = {{"--db", true}, {"--interface", true}, {"--codes", true}};
constexpr OptionSpec NgramsOptions[] = {{"--db", true}, {"--top", true}};

}  // namespace

const Command LanguagesCommand{"languages", Languages, LanguagesOptions,
    "Usage: quendra-cli languages [--interface czc|eng|esp] [--codes native|iso639-1|iso639-3]\n"
    "\n"
    "One line per language in database order: the code, a tab, the name in the\n"
    "interface language (Czech, English or Esperanto; default English).\n"
    "\n"
    "  --codes SYSTEM   the codes as the database has them (native, the default), or\n"
    "                   in ISO 639-1 or ISO 639-3, as identify --codes writes them\n"};

const Command NgramsCommand{"ngrams", Ngrams, NgramsOptions,
    "Usage: quendra-cli ngrams CODE [--top N]\n"
    "\n"
    "The statistics of the first language whose code is CODE, as the browsing\n"
    "screen lists them: one line per n-gram, most frequent first, its share of all\n"
    "counted n-grams, a space, the n-gram (\"_\" marks the start or end of a word).\n"
    "\n"
    "  --top N   only the first N lines\n"};

const Command CompareCommand{"compare", Compare, DatabaseOnly,
    "Usage: quendra-cli compare CODE1 CODE2\n"
    "\n"
    "The similarity index of two languages (the smaller, the more similar: 0 to\n"
    "141), a tab, the distance between their statistics.\n"};

}  // namespace quendra::cli
