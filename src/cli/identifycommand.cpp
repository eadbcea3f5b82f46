#include "cli/commandtable.h"

#include "cli/candidates.h"
#include "cli/context.h"
#include "cli/identifyinputs.h"
#include "cli/resultformat.h"
#include "cli/textinput.h"

#include "core/statistics/identificationsettings.h"
#include "core/statistics/profile.h"
#include "core/statistics/identifier.h"

#include <QElapsedTimer>

#include <algorithm>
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
    const QStringList names = parsed.arguments.isEmpty() ? QStringList{QStringLiteral("-")} : parsed.arguments;
    ResultStyle style = ReadResultStyle(parsed, names.size());
    style.confidences = parsed.has("--scores");
    style.minConfidence = MinConfidenceOption(parsed);
    const RankingMethod method = MethodOption(parsed, context);
    // The distance gives no confidence that could be trusted as one.
    if ((style.confidences || style.minConfidence) && !ScorerOf(method).givesConfidences)
        throw UsageError{QStringLiteral("--scores and --min-confidence need the likelihood method (--method likelihood)")};
    const int jobs = JobsOption(parsed, DefaultJobs());
    const QString encoding = parsed.value("--encoding");
    TextInput::checkEncoding(encoding);

    QElapsedTimer clock;
    clock.start();
    const auto opened = Open(context, Access::Read);
    if (opened->database.languageCount() == 0)
        throw CommandFailure{QStringLiteral("the database holds no language to compare with")};
    RestrictCandidates(opened->database, parsed, style.codes);
    const LanguageDatabase &database = opened->database;
    const double loadingSeconds = double(clock.nsecsElapsed()) / 1e9;

    // Every file is opened before the first result, so that a wrong name does
    // not leave a partial list behind.
    std::vector<std::unique_ptr<TextInput>> inputs;
    for (const QString &name : names)
        inputs.push_back(std::make_unique<TextInput>(name, context.input, encoding));
    if (parsed.has("--line-buffered"))
        context.output.setLineBuffered(true);

    clock.restart();
    // One identifier for every thread, refreshed before they start; each
    // thread ranks with buffers of its own.
    Identifier identifier;
    try {
        identifier.refresh(database, context.setup.locale, method);
    } catch (const ProfileError &error) {
        throw Inconsistent(database, error);
    }
    const auto makeAnswerer = [&] {
        // What a thread keeps from text to text: the ranking's buffers, the
        // identification itself and the writer.
        struct Answering {
            Identifier::Buffers buffers;
            Identification identification;
            std::unique_ptr<ResultWriter> writer;
        };
        auto kept = std::make_shared<Answering>();
        kept->buffers.rules = AnswerRulesOf(style);
        kept->writer = std::make_unique<ResultWriter>(style);
        const auto answer = [&database, &names, kept](const auto &rank, qsizetype input, qint64 line,
                                                      QByteArray &answers) {
            try {
                rank();
            } catch (const ProfileError &error) {
                throw Inconsistent(database, error);
            }
            kept->writer->append(answers, kept->identification, TextSource{names[input], line});
        };
        // A whole input is counted as it is read, never held.
        return TextAnswerer{
            [&identifier, kept, answer](QStringView text, qsizetype input, qint64 line, QByteArray &answers) {
                answer([&] { identifier.rank(text, kept->buffers, kept->identification); }, input, line, answers);
            },
            [&identifier, kept, answer](TextInput &text, qsizetype input, int threads, QByteArray &answers) {
                CountInput(text, kept->buffers.counter, kept->buffers.text, threads);
                answer([&] { identifier.rankCounted(kept->buffers, kept->identification); }, input, 0, answers);
            }};
    };
    const qint64 texts = IdentifyInputs(inputs, lines, jobs, makeAnswerer, context);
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
    {"--format", true}, {"-H", false}, {"--with-filename", false}, {"--codes", true}, {"--only", true},
    {"--ignore", true}, {"--jobs", true}, {"--line-buffered", false}, {"--encoding", true},
    {"--method", true}, {"--scores", false}, {"--min-confidence", true}};

}  // namespace

const Command IdentifyCommand{"identify", Identify, IdentifyOptions,
    "Usage: quendra-cli identify [--lines] [--alternatives N] [--distances] [--format tsv|jsonl] [-H]\n"
    "                            [--codes native|iso639-1|iso639-3] [--only CODES] [--ignore CODES]\n"
    "                            [--jobs N] [--line-buffered] [--encoding NAME] [--method NAME] [--scores]\n"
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
    "  --format tsv|jsonl tsv: the lines above (the default); jsonl: one JSON object\n"
    "                     per text with its file, line, codes and distances\n"
    "  -H, --with-filename\n"
    "                     the text's file name (\"-\" for standard input) in a first\n"
    "                     column; the default when several files are given\n"
    "  --codes SYSTEM     write the codes as the database has them (native, the\n"
    "                     default), or in ISO 639-1 (cs) or ISO 639-3 (ces); codes of\n"
    "                     languages the table does not know stay as they are\n"
    "  --only CODES       compare only with these languages (codes joined by \",\",\n"
    "                     written as --codes says)\n"
    "  --ignore CODES     never answer with these languages\n"
    "  --jobs N           identify on N threads (default: one per core); the output\n"
    "                     is the same as with --jobs 1\n"
    "  --line-buffered    write each answer at once, not in large pieces (the default\n"
    "                     when standard output is a terminal)\n"
    "  --encoding NAME    read the texts in this encoding (default: UTF-8, or UTF-16\n"
    "                     or UTF-32 after their byte-order mark)\n"
    "  --method NAME      distance (relative frequencies) or likelihood (better on short\n"
    "                     texts, gives confidences); default: Method in the [Identification]\n"
    "                     group of quendra.ini, else distance\n"
    "  --scores           add each language's confidence from 0 to 1, as code:0.973\n"
    "                     (likelihood only)\n"
    "  --min-confidence X answer \"und\" when the closest language's confidence is below X;\n"
    "                     the alternatives then start with the closest (likelihood only)\n"
    "  --timing           print the seconds spent loading and identifying to standard error\n"};

}  // namespace quendra::cli
