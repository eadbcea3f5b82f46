#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/resultformat.h"
#include "cli/safetext.h"

#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/text/interfacelanguages.h"

#include <optional>

namespace quendra::cli {

namespace {

void Languages(const Options &options, Context &context)
{
    const QString interfaceLanguage = options.interfaceLanguage.value_or(
        QString::fromLatin1(InterfaceLanguages[FallbackInterfaceLanguage].code));
    const CodeSystem codes = options.codes;
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    for (int position = 0; position < database.languageCount(); ++position)
        context.output.line(SafeField(CodeIn(database.code(position).value_or(QString()), codes)) + '\t'
                            + SafeField(LanguageName(database, position, interfaceLanguage)));
}

void Ngrams(const Options &options, Context &context)
{
    const int top = options.top.value_or(-1);
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    const int position = PositionOf(database, options.arguments.first());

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
                            + SafeField(lines[i].mid(percent)));
    }
}

void Compare(const Options &options, Context &context)
{
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    const int first = PositionOf(database, options.arguments[0]);
    const int second = PositionOf(database, options.arguments[1]);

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

}  // namespace

const Command LanguagesCommand{"languages", Languages, LanguagesOptions,
    "  languages [--interface czc|eng|esp] [--codes native|iso639-1|iso639-3]\n"
    "      lists the languages\n",
    "Usage: quendra-cli languages [--interface czc|eng|esp] [--codes native|iso639-1|iso639-3]\n"
    "\n"
    "One line per language in database order: the code, a tab, the name in the\n"
    "interface language (Czech, English or Esperanto; default English).\n"};

const Command NgramsCommand{"ngrams", Ngrams, NgramsOptions,
    "  ngrams CODE [--top N]\n"
    "      the statistics of a language, most frequent n-gram first\n",
    "Usage: quendra-cli ngrams CODE [--top N]\n"
    "\n"
    "The statistics of the first language whose code is CODE, as the browsing\n"
    "screen lists them: one line per n-gram, most frequent first, its share of all\n"
    "counted n-grams, a space, the n-gram (\"_\" marks the start or end of a word).\n"};

const Command CompareCommand{"compare", Compare, CompareOptions,
    "  compare CODE1 CODE2\n"
    "      the similarity index and the distance of two languages\n",
    "Usage: quendra-cli compare CODE1 CODE2\n"
    "\n"
    "The similarity index of two languages (the smaller, the more similar: 0 to\n"
    "141), a tab, the distance between their statistics.\n"};

}  // namespace quendra::cli
