/*
 * Turns the serve options into ServerSettings, where an option left out mostly keeps the default
 * the struct already holds. It also builds the load callback, which Serve calls once before it
 * listens and again when the watched file changes. The callback refers to context, which therefore
 * has to outlive the Serve call; that call blocks until the server has stopped.
 */
#include "cli/networkcommands.h"

#include "cli/context.h"
#include "cli/server.h"

#include "core/database/filenames.h"
#include "core/database/programfiles.h"
#include "core/statistics/identificationsettings.h"
#include "core/statistics/indexfile.h"
#include "core/statistics/profile.h"
#include "core/work/threads.h"

#include <QHostAddress>

namespace quendra::cli {

namespace {

// ADDRESS:PORT, the address of IPv6 in brackets.
void ReadListen(const QString &text, ServerSettings &settings)
{
    // The last colon splits off the port, since an IPv6 address has colons of its own:
    // "[::1]:8470" gives "[::1]" and 8470, and the brackets are then dropped for setAddress.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    QHostAddress address;
    // colon is -1 when there is none and 0 when the address is missing. Port 0 passes: the system
    // then picks a free port, which Serve reports.
    if (colon <= 0 || !ok || port > 65535 || !address.setAddress(host))
        throw UsageError{QStringLiteral("--listen needs an address and a port, as 127.0.0.1:8470, not \"%1\"").arg(text)};
    settings.address = address;
    settings.port = quint16(port);
}

}  // namespace

void RunServe(const Options &options, Context &context)
{
    ServerSettings settings;
    if (options.listen)
        ReadListen(*options.listen, settings);
    settings.maxBody = options.maxBody.value_or(settings.maxBody);
    settings.limits.maxTexts = options.maxTexts.value_or(int(settings.limits.maxTexts));
    settings.maxConnections = options.maxConnections.value_or(settings.maxConnections);
    settings.timeoutSeconds = options.timeout.value_or(settings.timeoutSeconds);
    settings.threads = options.jobs.value_or(UsableThreads());
    // Settled once, outside load, so that a reload ranks by the same method as the start.
    const RankingMethod method = options.method ? *options.method
                                 : context.setup.dataFolder ? ReadIdentificationMethod(context.setup.dataFolder())
                                                            : RankingMethod::Distance;
    // The file that is watched: the one given, or where the default database
    // is kept, which may appear after the start.
    settings.databasePath = !context.databaseOption.isEmpty() ? context.databaseOption
                            : context.setup.dataFolder
                                ? FileInFolder(context.setup.dataFolder(), DatabaseFileName)
                                : QString();

    const auto load = [&context, method]() -> std::shared_ptr<const ServedDatabase> {
        const std::shared_ptr<OpenedDatabase> opened = Open(context, Access::Read);
        try {
            const QString cacheFolder = context.setup.cacheFolder ? context.setup.cacheFolder() : QString();
            const DatabaseFileIdentity readFrom = opened->readFrom;
            // This pointer shares ownership of the whole OpenedDatabase while pointing at its
            // database member, so requests still using an older database keep everything it was
            // opened with alive after a reload.
            return std::make_shared<const ServedDatabase>(
                std::shared_ptr<const LanguageDatabase>(opened, &opened->database), context.setup.locale, method,
                [&readFrom, &cacheFolder](Identifier &identifier, const LanguageDatabase &database,
                                          const QLocale &locale, RankingMethod method) {
                    RefreshThroughIndexFile(identifier, database, readFrom, locale, method, cacheFolder);
                });
        } catch (const ProfileError &error) {
            throw Inconsistent(opened->database, error);
        }
    };
    quendra::cli::Serve(settings, load, context);
}

}  // namespace quendra::cli
