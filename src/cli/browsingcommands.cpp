/*
 * Carries out the four commands that read the database and print something about it: the list of
 * languages, the statistics of one, the comparison of two, and the table or picture of all pairs.
 * Each function opens the database with Access::Read, so no lock is taken and nothing is saved,
 * and then writes its lines to context.output. A ProfileError from the statistics becomes a
 * CommandFailure through Inconsistent(), which RunTool() reports. The Command constants at the end
 * tie each function to its name, options and help texts, and RunTool() reaches them through its
 * table.
 */
#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/resultformat.h"
#include "cli/safetext.h"
#include "cli/similaritypicture.h"

#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/similarity.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/text/interfacelanguages.h"
#include "core/text/localtext.h"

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
    // A language without a stored code still gets its line: an empty string goes to CodeIn() in
    // place of the missing code.
    for (int position = 0; position < database.languageCount(); ++position)
        context.output.line(SafeField(CodeIn(database.code(position).value_or(QString()), codes)) + '\t'
                            + SafeField(LanguageName(database, position, interfaceLanguage)));
}

void Ngrams(const Options &options, Context &context)
{
    // -1 stands for "no limit", so that a missing --top differs from a top of 0, which would print
    // no line.
    const int top = options.top.value_or(-1);
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    // The code is looked up before any statistics are read, so an unknown one ends the command
    // here. first() needs at least one argument in the list.
    const int position = PositionOf(database, options.arguments.first());

    QStringList lines;
    // Used twice: it is handed to StatisticsLines(), and later asked for the decimal point to
    // replace.
    Sorter orderList(context.setup.locale);
    try {
        lines = WithLanguagePosition(position, [&] {
            // The pointer is good only while the optional lives, so the lines are made inside the
            // lambda. A language without a stored profile goes in as null.
            const std::optional<FrequencyProfile> profile = database.storedProfile(position);
            return StatisticsLines(profile ? &*profile : nullptr, orderList);
        });
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    // A top beyond the end shows everything: of 3 lines, --top 10 shows 3, --top 2 shows 2, and no
    // --top shows 3.
    const qsizetype shown = top < 0 ? lines.size() : std::min<qsizetype>(top, lines.size());
    // Ordered as on the screen, but with a decimal point whatever the locale.
    for (qsizetype i = 0; i < shown; ++i) {
        // The line is cut at its first percent sign, and the decimal point is replaced only before
        // it. With a comma as the decimal point, "1,25% a,b" becomes "1.25% a,b": the n-gram keeps
        // its own comma.
        const qsizetype percent = lines[i].indexOf(QLatin1Char('%'));
        context.output.line(lines[i].left(percent).replace(orderList.decimalPoint(), QLatin1String("."))
                            + SafeField(lines[i].mid(percent)));
    }
}

void Compare(const Options &options, Context &context)
{
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    // Both codes are resolved before a profile is read, so a wrong one is reported first. The same
    // code twice is accepted and compares the language with itself.
    const int first = PositionOf(database, options.arguments[0]);
    const int second = PositionOf(database, options.arguments[1]);

    double distance = 0;
    try {
        // A stored profile that cannot be read names its language itself.
        const std::optional<FrequencyProfile> firstProfile = database.storedProfile(first);
        const std::optional<FrequencyProfile> secondProfile = database.storedProfile(second);
        // Both optionals outlive this call, which takes plain pointers; null stands for a language
        // that has no stored profile.
        distance = ProfileDistance(firstProfile ? &*firstProfile : nullptr, secondProfile ? &*secondProfile : nullptr);
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    // The index is computed from the very distance printed beside it, so the two columns belong
    // together.
    context.output.line(QString::number(SimilarityIndex(distance)) + '\t' + Distance(distance));
}

// The picture's title; in English when the languages go by their codes.
constexpr LocalText SimilarityTitle{
    "Míra podobnosti jazyků (čím menší číslo, tím podobnější)",
    "Similarity index of the languages (the lesser number, the more similar)",
    "Indico de similareco de la lingvoj (ju pli malalta numero, des pli similaj)",
};

void Similarity(const Options &options, Context &context)
{
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    SimilarityMatrix matrix;
    try {
        matrix = StoredSimilarity(database);
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    // The order holds database positions. The matrix and the labels stay in database order; this
    // list merely decides in which sequence they are visited, so it must not be used to index an
    // already reordered list.
    const std::vector<int> order = SimilarityOrder(matrix);
    // No control character in a field, nor in the picture, where XML has no
    // way to write most of them.
    QStringList labels;
    for (int position = 0; position < database.languageCount(); ++position) {
        // --names goes before --codes: where names are asked for, the code system plays no part in
        // the labels.
        labels << SafeField(options.names ? LanguageName(database, position, *options.names)
                                          : CodeIn(database.code(position).value_or(QString()), options.codes));
    }

    if (options.similarityFormat == SimilarityFormat::Svg) {
        const QString interfaceLanguage = options.names.value_or(QString());
        context.output.line(SimilarityPicture(matrix, order, labels, InLanguage(SimilarityTitle, interfaceLanguage)));
        return;
    }
    // Without languages the table is no output at all, not even an empty header line; the picture
    // above is written in that case too.
    if (order.empty())
        return;
    // A square in the picture's order: the labels across, then a row per language.
    QString header;
    // The tab before each label leaves an empty cell above the column of row labels. With the
    // order 2, 0 and the labels a, b, c the header is a tab, c, a tab, a.
    for (int position : order)
        header += '\t' + labels[position];
    context.output.line(header);
    for (int first : order) {
        QString row = labels[first];
        // index() takes database positions, so with that order the row of c holds index(2, 2) and
        // then index(2, 0).
        for (int second : order)
            row += '\t' + QString::number(matrix.index(first, second));
        context.output.line(row);
    }
}

}  // namespace

// The summary ends in a line break because ToolHelp() joins the summaries with nothing between
// them. The first line of the help must be the usage line: RunTool() shows it alone after a usage
// error. There is no closing here, so CommandHelp() ends after the options.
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

const Command SimilarityCommand{"similarity", Similarity, SimilarityOptions,
    "  similarity [--format tsv|svg] [--names cs|en|eo]\n"
    "             [--codes native|iso639-1|iso639-3]\n"
    "      the similarity index of every pair of languages, close ones together\n",
    "Usage: quendra-cli similarity [--format tsv|svg] [--names cs|en|eo]\n"
    "                              [--codes native|iso639-1|iso639-3]\n"
    "\n"
    "The similarity index of every pair of languages (the smaller, the more\n"
    "similar), as compare gives it, in an order that puts close languages side by\n"
    "side (average-linkage clustering). TSV: a first line of the languages after a\n"
    "tab, then a line per language: the language, a tab, its indices joined by\n"
    "tabs. SVG: the same as a shaded picture with its scale.\n"};

}  // namespace quendra::cli
