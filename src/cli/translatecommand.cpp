/*
 * Runs the translate command, which either prints the language pairs of the engines or sends one
 * text to a chosen engine and prints the answer. Control runs straight through RunTranslate:
 * options, engine, pair, settings, text, request, transfer, answer, each step using what the
 * earlier ones found. A failing step ends the command by an exception: UsageError for a missing
 * option or unknown engine, CommandFailure for what goes wrong afterwards.
 */
#include "cli/networkcommands.h"

#include "cli/context.h"
#include "cli/safetext.h"
#include "cli/textinput.h"

#include "core/translation/engines.h"
#include "core/translation/translationpairs.h"
#include "core/translation/translationrun.h"
#include "core/translation/translationsettings.h"
#include "network/transfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include <chrono>

namespace quendra::cli {

namespace {

// The length goes along because a string_view need not end in a zero byte.
QString Text(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

void List(Context &context)
{
    for (const Engine &engine : Engines) {
        for (const TranslationPair &pair : engine.pairs)
            context.output.line(Text(pair.sourceCode) + '\t' + Text(pair.targetCode) + '\t' + Text(engine.name));
    }
}

QString EngineNames()
{
    QStringList names;
    for (const Engine &engine : Engines)
        names.append(u'"' + Text(engine.name) + u'"');
    return names.join(QStringLiteral(", "));
}

// Why the engine's answer did not come, in the tool's words.
QString TransferFailureText(RunFailure failure, const QString &name, const QUrl &url, const TranslationSettings &settings)
{
    // RunTranslate passes the URL the transfer was started with, so the message names the address
    // really asked.
    const QString address = url.toString();
    switch (failure) {
    case RunFailure::TimedOut:
        // Counting in double keeps fractions of a second: a timeout of 1500 ms reads as 1.5, not
        // 1.
        return QStringLiteral("%1 did not answer at %2 within %3 seconds (TimeoutSeconds in quendra.ini)")
            .arg(name, address)
            .arg(std::chrono::duration<double>(settings.timeout).count());
    case RunFailure::Interrupted:
        return QStringLiteral("the answer of %1 at %2 broke off").arg(name, address);
    case RunFailure::TooLarge:
        // The shift divides bytes by 1048576 and drops the remainder, so a limit of 16777216 would
        // read as 16.
        return QStringLiteral("the answer of %1 at %2 was refused: it is larger than %3 MB")
            .arg(name, address)
            .arg(Transfer::MaxAnswerSize >> 20);
    case RunFailure::Undecodable:
        return QStringLiteral("the answer of %1 at %2 could not be decoded (a packed body is never unpacked)")
            .arg(name, address);
    case RunFailure::Redirected:
        return QStringLiteral("%1 at %2 redirected the request elsewhere, which is not followed").arg(name, address);
    // These three share the general message below. Without a default label, a compiler that checks
    // enum switches can point out a failure added later.
    case RunFailure::Unreachable:
    case RunFailure::NoTranslation:
    case RunFailure::Unreadable:
        break;
    }
    return QStringLiteral("%1 could not be reached at %2").arg(name, address);
}

}  // namespace

void RunTranslate(const Options &options, Context &context)
{
    // The list comes before the check of the other options, so --list works without --engine,
    // --from and --to.
    if (options.list) {
        ExpectArguments(options, 0, 0);
        List(context);
        return;
    }
    ExpectArguments(options, 0, 1);
    // The order here decides which missing option is reported: with both --from and --to absent,
    // the message names --from.
    const std::pair<const char *, const std::optional<QString> &> needed[] = {
        {"--engine", options.engine}, {"--from", options.from}, {"--to", options.to}};
    for (const auto &[option, value] : needed) {
        if (!value)
            throw UsageError{QStringLiteral("%1 is needed (or --list)").arg(QLatin1String(option))};
    }
    const QString name = *options.engine;
    const QString source = *options.from;
    const QString target = *options.to;
    const Engine *engine = FindEngine(name);
    if (!engine)
        throw UsageError{QStringLiteral("no engine \"%1\": the engines are %2").arg(name, EngineNames())};
    // The code belongs to this engine's own pairs, so the engine has to be found first; the
    // request is then built from it.
    const std::optional<QString> pairCode = PairCode(source, target, *engine);
    if (!pairCode)
        throw CommandFailure{QStringLiteral("%1 has no pair from %2 to %3 (translate --list shows the pairs)")
                                 .arg(name, source, target)};

    // The settings beside the database in use: with --db, those of its folder.
    const QString settingsFolder = context.databaseOption.isEmpty()
                                       ? context.setup.dataFolder()
                                       : QFileInfo(context.databaseOption).absolutePath();
    TranslationSettings settings = ReadTranslationSettings(settingsFolder, context.setup.locale);
    // Set after the settings are read, so that the address given on the command line wins for this
    // run.
    if (options.address)
        settings.setBaseAddress(*engine, *options.address);
    // Without an argument "-" stands in for it. Reading waits until engine and pair are known, so
    // a wrong option fails before any input is consumed.
    const QString text = TextInput(options.arguments.value(0, QStringLiteral("-")), context.input).readAll();
    const std::optional<PreparedTranslation> prepared = PrepareTranslation(settings, *engine, *pairCode, source, text);
    if (!prepared)
        throw CommandFailure{QStringLiteral("the address setting of %1 is no http:// or https:// address").arg(name)};

    // The tool waits for the one request; the transfer runs in Qt's event loop.
    if (!QCoreApplication::instance())
        throw CommandFailure{QStringLiteral("translating needs the tool's event loop")};
    Transfer transfer;
    QEventLoop wait;
    // Connected before the start, so that an early finish is not missed.
    QObject::connect(&transfer, &Transfer::finished, &wait, &QEventLoop::quit);
    transfer.start(prepared->url, prepared->body, settings.timeout);
    // A transfer that ended within start has already sent its signal, and a quit before exec has
    // no effect: entering the loop then would wait forever.
    if (transfer.isRunning())
        wait.exec();
    if (!transfer.succeeded())
        throw CommandFailure{TransferFailureText(transfer.failure(), name, prepared->url, settings)};
    // The code page chosen while preparing the request is needed again here, to read the answer.
    const TranslationOutcome outcome =
        engine->readAnswer(transfer.statusCode(), transfer.answer(), transfer.contentType(), prepared->codePage);
    if (!outcome.translation) {
        throw CommandFailure{outcome.failure == RunFailure::Unreadable
                                 ? QStringLiteral("the answer of %1 could not be read").arg(name)
                                 : QStringLiteral("%1 answered without a translation").arg(name)};
    }
    QString translation = *outcome.translation;
    // One line break at most is dropped: "a\n\n" keeps its first, and a text without one stays as
    // it is.
    if (translation.endsWith(u'\n'))
        translation.chop(1);
    context.output.line(SafeText(translation));
}

}  // namespace quendra::cli
