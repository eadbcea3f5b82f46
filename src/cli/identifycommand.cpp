#include "cli/commandtable.h"

#include "cli/context.h"
#include "cli/textinput.h"

#include "core/statistics/profile.h"
#include "core/statistics/ranking.h"
#include "core/statistics/sorter.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace quendra::cli {

namespace {

void Identify(const ParsedArguments &parsed, Context &context)
{
    const bool lines = parsed.has("--lines");
    const bool distances = parsed.has("--distances");
    const int alternatives = CountOption(parsed, "--alternatives", 3);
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
            ranking = RankLanguages(text, database, cache, buffers);
        } catch (const ProfileError &error) {
            throw Inconsistent(database, error);
        }
        QString line = ranking.language;
        if (distances)
            line += ':' + Distance(ranking.distances.front());
        line += '\t';
        const qsizetype shown = std::min<qsizetype>(alternatives, ranking.alternativeLanguages.size());
        for (qsizetype i = 0; i < shown; ++i) {
            if (i > 0)
                line += ',';
            line += ranking.alternativeLanguages[i];
            if (distances)
                line += ':' + Distance(ranking.distances[size_t(i) + 1]);
        }
        context.output.line(line);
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
    {"--db", true}, {"--lines", false}, {"--alternatives", true}, {"--distances", false}, {"--timing", false}};

}  // namespace

const Command IdentifyCommand{"identify", Identify, IdentifyOptions,
    "Usage: quendra-cli identify [--lines] [--alternatives N] [--distances] [--timing] [FILE ...]\n"
    "\n"
    "Identifies the language of each text: every FILE is one text (standard input\n"
    "when there is none, or for \"-\"). For each text one line: the code of the\n"
    "closest language, a tab, the codes of the next closest joined by \",\".\n"
    "\n"
    "  --lines            every input line is one text\n"
    "  --alternatives N   show at most N alternatives (default 3)\n"
    "  --distances        add each language's distance, as code:0.612372\n"
    "  --timing           print the seconds spent loading and identifying to standard error\n"};

}  // namespace quendra::cli
