/*
 * Answers the language of each input text. Identify() checks the options, fills one Identifier,
 * either from a compiled index alone or from the opened database, opens the inputs and hands them
 * to IdentifyInputs() with a factory of answerers. The answerers share the identifier and the file
 * names, while each has its own buffers and writer. The identifier must therefore be complete
 * before IdentifyInputs() starts, and all that the answerers refer to must live until it returns.
 */
#include "cli/commandtable.h"

#include "cli/candidates.h"
#include "cli/context.h"
#include "cli/filenames.h"
#include "cli/identifyinputs.h"
#include "cli/resultformat.h"
#include "cli/textinput.h"

#include "core/statistics/identificationsettings.h"
#include "core/statistics/identifier.h"
#include "core/statistics/indexfile.h"
#include "core/statistics/profile.h"
#include "core/statistics/segments.h"
#include "core/work/threads.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace quendra::cli {

namespace {

// --method, else the setting in quendra.ini, else the distance.
RankingMethod MethodOf(const Options &options, const Context &context)
{
    if (options.method)
        return *options.method;
    // The setup may come without a dataFolder function; there is then no setting to read.
    return context.setup.dataFolder ? ReadIdentificationMethod(context.setup.dataFolder()) : RankingMethod::Distance;
}

// The file name is shown by default when there are several files, as grep does.
ResultStyle StyleOf(const Options &options, qsizetype fileCount)
{
    ResultStyle style;
    style.format = options.format;
    style.codes = options.codes;
    // Without the option, the default that ResultStyle carries stays in force.
    style.alternatives = options.alternatives.value_or(style.alternatives);
    style.distances = options.distances;
    // Two files without either option show their names, --no-filename suppresses that, and -H
    // shows the name even for a single file. Identify() has refused the two options together
    // before it asks for the style.
    style.withFileName = options.withFileName || (fileCount > 1 && !options.noFileName);
    style.lines = options.lines;
    style.confidences = options.scores;
    style.minConfidence = options.minConfidence;
    return style;
}

void Identify(const Options &options, Context &context)
{
    const bool lines = options.lines;
    // No FILE at all is treated as the single name "-", so it counts as one input and its name is
    // not shown by default.
    const QStringList given = options.arguments.isEmpty() ? QStringList{QStringLiteral("-")} : options.arguments;
    if (options.withFileName && options.noFileName)
        throw UsageError{QStringLiteral("-H and --no-filename exclude each other")};
    const ResultStyle style = StyleOf(options, given.size());
    const RankingMethod method = MethodOf(options, context);
    // The distance gives no confidence that could be trusted as one.
    if ((style.confidences || style.minConfidence) && !ScorerOf(method).givesConfidences) {
        // The methods to suggest are gathered from the scorers themselves, so the message keeps up
        // when one that gives confidences is added.
        QStringList methods;
        for (const Scorer &scorer : Scorers()) {
            if (scorer.givesConfidences)
                methods.append(QStringLiteral("--method ")
                               + QLatin1StringView(scorer.settingWord.data(), qsizetype(scorer.settingWord.size())));
        }
        throw UsageError{QStringLiteral("--scores and --min-confidence need a method with confidences (%1)")
                             .arg(methods.join(QStringLiteral(", ")))};
    }
    const int jobs = options.jobs.value_or(UsableThreads());  // one per core
    const QString &encoding = options.encoding;

    QElapsedTimer clock;
    clock.start();
    // One identifier for every thread, refreshed before they start; each
    // thread ranks with buffers of its own. A fresh compiled index of the
    // database file answers alone: the file is then not read at all, and
    // --only and --ignore keep some of its languages. Without one, a
    // database narrowed by them is not the file's: its index is neither read
    // nor kept.
    Identifier identifier;
    const bool narrowed = options.only || options.ignore;
    const QString cacheFolder = context.setup.cacheFolder ? context.setup.cacheFolder() : QString();
    std::unique_ptr<OpenedDatabase> opened;
    double loadingSeconds = 0.0;
    // Without a cache folder the file is not even looked up. A nullopt from DatabaseFileOf() is no
    // failure here: Open() below meets the same trouble and words it.
    if (const std::optional<DatabaseFile> file = cacheFolder.isEmpty() ? std::nullopt : DatabaseFileOf(context)) {
        DatabaseRepairs repairs;
        if (RefreshFromIndexFileAlone(identifier, file->identity, context.setup.locale, method, cacheFolder,
                                      &repairs)) {
            // The repairs come back along with the index, so the user gets the warnings although
            // the database file itself was not read this time.
            if (file->repairsTold)
                WarnAboutRepairs(context, file->shownPath, repairs);
            // Asked before narrowing, so that an empty database is not blamed on --only or
            // --ignore.
            if (identifier.languageCount() == 0)
                throw CommandFailure{QStringLiteral("the database holds no language to compare with")};
            if (narrowed) {
                // KeptCandidates() returns positions in the list it is given, so the codes are
                // collected in the identifier's own order, the one narrowTo() is then given
                // positions in.
                std::vector<QString> codes;
                for (size_t position = 0; position < identifier.languageCount(); ++position)
                    codes.push_back(identifier.code(position));
                identifier.narrowTo(KeptCandidates(codes, options));
            }
        }
    }
    // Reached when no index was looked for or none would do. The opened database is held by a
    // variable of the whole function, since the identifier's refresh and the error messages below
    // still need it.
    if (!identifier.answersAlone()) {
        QElapsedTimer loading;
        loading.start();
        opened = Open(context, Access::Read);
        if (opened->database.languageCount() == 0)
            throw CommandFailure{QStringLiteral("the database holds no language to compare with")};
        RestrictCandidates(opened->database, options);
        // Stays 0 when the index answers alone. Narrowing the database counts as loading.
        loadingSeconds = double(loading.nsecsElapsed()) / 1e9;
    }
    // Null when the index answered alone; the code below tests it to tell the two cases apart.
    const LanguageDatabase *database = opened ? &opened->database : nullptr;

    // Every file is opened before the first result; one that cannot be is
    // reported and the others answered, as grep does.
    std::vector<std::unique_ptr<TextInput>> inputs;
    QStringList names;  // of the inputs, as the answers show them
    bool unread = false;
    for (const QString &name : given) {
        try {
            // The input is opened before its name is added, so a failure leaves both lists
            // untouched and their indices in step. Of a, missing, b the inputs 0 and 1 are a and
            // b, and names[1] is b.
            inputs.push_back(std::make_unique<TextInput>(name, context.input, encoding));
            names.append(ShownFileName(name));
        } catch (const CommandFailure &failure) {
            context.message(failure.message);
            unread = true;
        }
    }
    // Without the option nothing is switched off: the choice RunTool() made for a terminal
    // remains.
    if (options.lineBuffered)
        context.output.setLineBuffered(true);

    if (database) {
        // The empty folder name keeps the index of a narrowed database from being filed under
        // readFrom, which stands for the whole file.
        RefreshThroughIndexFile(identifier, *database, opened->readFrom, context.setup.locale, method,
                                narrowed ? QString() : cacheFolder, opened->repairs);
    }
    // Without the database there is no code to look up, so the error describes itself.
    const auto inconsistent = [database](const ProfileError &error) {
        return database ? Inconsistent(*database, error) : CommandFailure{error.describe(QStringLiteral("eng"))};
    };
    const std::vector<ProfileError> unusable = identifier.unusableLanguages();
    // The command fails only when no language at all can be used. With one unusable out of three
    // it warns and goes on with the other two.
    if (!unusable.empty() && unusable.size() == identifier.languageCount())
        throw inconsistent(unusable.front());
    for (const ProfileError &error : unusable)
        context.message(QStringLiteral("warning: %1 It is left out; \"quendra-cli repair\" drops what cannot be used.")
                            .arg(inconsistent(error).message));
    // Each call builds a separate Answering, which is what lets threads work side by side without
    // locking their buffers. The lambdas refer to local variables of Identify(), so an answerer
    // must not be kept beyond it.
    const auto makeAnswerer = [&] {
        // What a thread keeps from text to text: the ranking's buffers, the
        // identification itself and the writer.
        struct Answering {
            Identifier::Buffers buffers;
            Identification identification;
            SegmentBuffers segmentBuffers;
            std::vector<Segment> segments;
            std::unique_ptr<ResultWriter> writer;
        };
        // The lambdas below are copied into one another. Through the shared pointer every copy
        // works on the same buffers and keeps them alive.
        auto kept = std::make_shared<Answering>();
        kept->buffers.rules = AnswerRulesOf(style);
        kept->buffers.form = options.raw ? TextForm::AsGiven : TextForm::Cleaned;
        // The segment buffers hold ranking buffers of their own, so the rules and the text form
        // must be set there as well, or --segments would not follow the same options.
        kept->segmentBuffers.ranking.rules = kept->buffers.rules;
        kept->segmentBuffers.ranking.form = kept->buffers.form;
        kept->writer = std::make_unique<ResultWriter>(style);
        // rank has to fill kept->identification, which the writer reads right after; the same
        // object then serves the next text. The answer is appended to the caller's bytes and not
        // written out here.
        const auto answer = [&inconsistent, &names, kept](const auto &rank, qsizetype input, qint64 line,
                                                          QByteArray &answers) {
            try {
                rank();
            } catch (const ProfileError &error) {
                throw inconsistent(error);
            }
            kept->writer->append(answers, kept->identification, TextSource{names[input], line});
        };
        if (options.segments) {
            // Spans need the text itself: a whole input is held.
            const auto segment = [&inconsistent, &names, &identifier, kept](QStringView text, qsizetype input,
                                                                            qint64 line, QByteArray &answers) {
                try {
                    identifier.segment(text, kept->segmentBuffers, kept->segments);
                } catch (const ProfileError &error) {
                    throw inconsistent(error);
                }
                kept->writer->appendSegments(answers, kept->segments, TextSource{names[input], line});
            };
            return TextAnswerer{segment, [segment](TextInput &text, qsizetype input, int, QByteArray &answers) {
                                    segment(text.readAll(), input, 0, answers);
                                }};
        }
        // A whole input is counted as it is read, never held.
        return TextAnswerer{
            [&identifier, kept, answer](QStringView text, qsizetype input, qint64 line, QByteArray &answers) {
                answer([&] { identifier.rank(text, kept->buffers, kept->identification); }, input, line, answers);
            },
            [&identifier, kept, answer](TextInput &text, qsizetype input, int threads, QByteArray &answers) {
                // Counting and ranking are separate steps so that a single input can be counted
                // with several threads. CountInput() leaves its counts in the buffers and
                // rankCounted() works from them, so both need the same buffers, in this order.
                CountInput(text, kept->buffers.counter, kept->buffers.text, threads, kept->buffers.form);
                answer([&] { identifier.rankCounted(kept->buffers, kept->identification); }, input, 0, answers);
            }};
    };
    // When no file could be opened there is nothing to hand over, and the count of texts is 0.
    const qint64 texts = inputs.empty() ? 0 : IdentifyInputs(inputs, lines, jobs, makeAnswerer, context);
    context.output.flush();
    // Thrown after the answers have been flushed, so the readable files are served first. It also
    // leaves the function before the timing is written.
    if (unread)
        throw InputsUnread{};

    if (options.timing) {
        // The clock started before the loading, which is therefore taken off: 2.0 s in all with
        // 0.5 s of loading gives 1.5 s. The rest includes opening the inputs and preparing the
        // identifier, and also reading the index when that answers alone.
        const double identifyingSeconds = double(clock.nsecsElapsed()) / 1e9 - loadingSeconds;
        context.error.write(QStringLiteral("loading the database: %1 s\nidentifying: %2 s for %3 texts\n")
                                .arg(loadingSeconds, 0, 'f', 6)
                                .arg(identifyingSeconds, 0, 'f', 6)
                                .arg(texts)
                                .toUtf8());
    }
}

}  // namespace

// The last text is the closing, which CommandHelp() prints after the list of options, while the
// text before it comes ahead of that list.
const Command IdentifyCommand{"identify", Identify, IdentifyOptions,
    "  identify [--lines] [--segments] [--alternatives N] [--distances] [--timing]\n"
    "           [FILE ...] [--format tsv|jsonl] [-H | --no-filename]\n"
    "           [--codes native|iso639-1|iso639-3] [--only CODES] [--ignore CODES]\n"
    "           [--jobs N] [--line-buffered] [--encoding NAME] [--method NAME]\n"
    "           [--scores] [--min-confidence X] [--raw]\n"
    "      the closest language of each text and the next closest ones\n",
    "Usage: quendra-cli identify [--lines] [--segments] [--alternatives N] [--distances]\n"
    "                            [--format tsv|jsonl] [-H | --no-filename]\n"
    "                            [--codes native|iso639-1|iso639-3] [--only CODES] [--ignore CODES]\n"
    "                            [--jobs N] [--line-buffered] [--encoding NAME] [--method NAME]\n"
    "                            [--scores] [--min-confidence X] [--timing] [--raw] [FILE ...]\n"
    "\n"
    "Identifies the language of each text: every FILE is one text (standard input\n"
    "when there is none, or for \"-\"). For each text one line: the code of the\n"
    "closest language, a tab, the codes of the next closest joined by \",\".\n"
    "A text without letters is answered \"und\" (unknown).\n"
    "\n"
    "Each text is cleaned before it is counted: brought to NFC, its invisible\n"
    "format characters (zero-width space, soft hyphen, direction marks) deleted,\n"
    "and web and e-mail addresses, @mentions, HTML and XML tags, digits and\n"
    "symbols taken out, the words around them staying words; the # of a hashtag\n"
    "goes, and &eacute; or &#233; is the letter it stands for. --raw counts the\n"
    "text as it stands.\n"
    "\n"
    "With --segments each text is cut into spans of one language, one line per\n"
    "span: its start and end in characters from the start of the text (the end\n"
    "one past its last character), its code, and its confidence (empty with the\n"
    "distance method). A span without letters is \"und\".\n",
    "A FILE that cannot be read is reported and the others are answered; the\n"
    "exit status is then 2, as grep's.\n"};

}  // namespace quendra::cli
