#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/identifyanswer.h"
#include "cli/textinput.h"

#include "core/statistics/identificationsettings.h"
#include "core/statistics/profile.h"
#include "core/statistics/ranking.h"
#include "core/statistics/sorter.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace quendra::cli {

namespace {

// --method, else the setting in quendra.ini, else the distance.
RankingMethod MethodOption(const ParsedArguments &parsed, const Context &context)
{
    if (!parsed.has("--method"))
        return context.setup.dataFolder ? ReadIdentificationMethod(context.setup.dataFolder()) : RankingMethod::Distance;
    const std::optional<RankingMethod> method = MethodFromName(parsed.value("--method"));
    if (!method)
        throw UsageError{QStringLiteral("--method is distance or likelihood, not \"%1\"").arg(parsed.value("--method"))};
    return *method;
}

std::optional<double> MinConfidenceOption(const ParsedArguments &parsed)
{
    if (!parsed.has("--min-confidence"))
        return std::nullopt;
    bool ok = false;
    const double bound = parsed.value("--min-confidence").toDouble(&ok);
    if (!ok || !(bound >= 0.0 && bound <= 1.0))
        throw UsageError{
            QStringLiteral("--min-confidence needs a number from 0 to 1, not \"%1\"").arg(parsed.value("--min-confidence"))};
    return bound;
}

void Identify(const ParsedArguments &parsed, Context &context)
{
    const bool lines = parsed.has("--lines");
    const bool distances = parsed.has("--distances");
    const bool scores = parsed.has("--scores");
    const AnswerRules rules{CountOption(parsed, "--alternatives", 3), MinConfidenceOption(parsed)};
    const RankingMethod method = MethodOption(parsed, context);
    // The distance gives no confidence that could be trusted as one.
    if ((scores || rules.minConfidence) && method != RankingMethod::Likelihood)
        throw UsageError{QStringLiteral("--scores and --min-confidence need the likelihood method (--method likelihood)")};
    const QStringList names = parsed.arguments.isEmpty() ? QStringList{QStringLiteral("-")} : parsed.arguments;

    QElapsedTimer clock;
    clock.start();
    const auto opened = Open(context, Access::Read);
    const LanguageDatabase &database = opened->database;
    if (database.languageCount() == 0)
        throw CommandFailure{QStringLiteral("the database holds no language to compare with")};
    const double loadingSeconds = double(clock.nsecsElapsed()) / 1e9;

    // Every file is opened before the first result, so that a wrong name does
    // not leave a partial list behind.
    std::vector<std::unique_ptr<TextInput>> inputs;
    for (const QString &name : names)
        inputs.push_back(std::make_unique<TextInput>(name, context.input));

    clock.restart();
    RankingCache cache;
    RankingBuffers buffers;
    try {
        cache.update(database, context.setup.locale);
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    qint64 texts = 0;
    auto identify = [&](const QString &text) {
        LanguageRanking ranking;
        try {
            ranking = RankLanguages(text, database, cache, buffers, method);
        } catch (const ProfileError &error) {
            throw Inconsistent(database, error);
        }
        context.output.line(AnswerLine(AnswerOf(ranking, rules), distances, scores));
        ++texts;
    };

    for (const auto &input : inputs) {
        if (!lines) {
            identify(input->readAll());
            continue;
        }
        QString line;
        while (input->readLine(line)) {
            identify(line);
            if (input->isStandardInput())
                context.output.flush();  // a program at the other end of a pipe waits for each answer
        }
    }
    context.output.flush();

    if (parsed.has("--timing")) {
        const double identifyingSeconds = double(clock.nsecsElapsed()) / 1e9;
        context.error.write(QStringLiteral("loading the database: %1 s\nidentifying: %2 s for %3 texts\n")
                                .arg(loadingSeconds, 0, 'f', 6)
                                .arg(identifyingSeconds, 0, 'f', 6)
                                .arg(texts)
                                .toUtf8());
    }
}

constexpr OptionSpec IdentifyOptions[] = {
    {"--db", true}, {"--lines", false}, {"--alternatives", true}, {"--distances", false}, {"--timing", false},
    {"--method", true}, {"--scores", false}, {"--min-confidence", true}};

}  // namespace

const Command IdentifyCommand{"identify", Identify, IdentifyOptions,
    "Usage: quendra-cli identify [--lines] [--alternatives N] [--distances] [--method NAME] [--scores]\n"
    "                            [--min-confidence X] [--timing] [FILE ...]\n"
    "\n"
    "Identifies the language of each text: every FILE is one text (standard input\n"
    "when there is none, or for \"-\"). For each text one line: the code of the\n"
    "closest language, a tab, the codes of the next closest joined by \",\".\n"
    "A text without letters is answered \"und\" (unknown).\n"
    "\n"
    "  --lines            every input line is one text\n"
    "  --alternatives N   show at most N alternatives (default 3)\n"
    "  --distances        add each language's distance (or likelihood score), as code:0.612372\n"
    "  --method NAME      distance (relative frequencies) or likelihood (better on short\n"
    "                     texts, gives confidences); default: Method in the [Identification]\n"
    "                     group of quendra.ini, else distance\n"
    "  --scores           add each language's confidence from 0 to 1, as code:0.973\n"
    "                     (likelihood only)\n"
    "  --min-confidence X answer \"und\" when the closest language's confidence is below X;\n"
    "                     the alternatives then start with the closest (likelihood only)\n"
    "  --timing           print the seconds spent loading and identifying to standard error\n"};

}  // namespace quendra::cli
