#include "cli/context.h"

#include "core/database/programfiles.h"
#include "core/statistics/profile.h"

#include <QFileInfo>

namespace quendra::cli {

std::unique_ptr<OpenedDatabase> Open(const Context &context, Access access)
{
    auto opened = std::make_unique<OpenedDatabase>();
    LoadReport report;
    if (!context.databaseOption.isEmpty()) {
        opened->savePath = context.databaseOption;
        if (access == Access::Read && !QFileInfo::exists(opened->savePath))
            throw CommandFailure{QStringLiteral("there is no database %1").arg(opened->savePath)};
        report = opened->database.LoadDatabase(opened->savePath);
    } else {
        const DatabaseOpening opening =
            OpenDatabase(opened->database, context.setup.dataFolder(), context.setup.programFolder);
        if (!opening.starterProblem.isEmpty())
            context.message(QStringLiteral("warning: the starter database could not be read (%1); starting empty")
                                .arg(opening.starterProblem));
        opened->savePath = opening.databasePath;
        report = opening.report;
    }
    if (report.outcome == LoadReport::Outcome::Damaged) {
        QString text = QStringLiteral("the database %1 is damaged").arg(report.path);
        if (!report.reason.isEmpty())
            text += QStringLiteral(": %1").arg(report.reason);
        if (report.offset >= 0)
            text += QStringLiteral(" (at byte %1)").arg(report.offset);
        text += QStringLiteral("; it was left as it is");
        if (!report.backupPath.isEmpty())
            text += QStringLiteral(", a copy is kept as %1").arg(report.backupPath);
        throw CommandFailure{text};
    }
    return opened;
}

void Save(const OpenedDatabase &opened)
{
    const SaveReport report = opened.database.SaveDatabase(opened.savePath);
    if (!report.saved)
        throw CommandFailure{QStringLiteral("could not save %1: %2").arg(opened.savePath, report.reason)};
}

int PositionOf(const LanguageDatabase &database, const QString &code)
{
    const int position = database.findLanguage(code);
    if (position < 0)
        throw CommandFailure{QStringLiteral("the database has no language with the code \"%1\"").arg(code)};
    return position;
}

CommandFailure Inconsistent(const LanguageDatabase &database, const ProfileError &error)
{
    const int position = error.languagePosition();
    const QString language = position >= 0
                                 ? QStringLiteral("the language \"%1\"").arg(database.code(position).value_or(QString()))
                                 : QStringLiteral("a language");
    return CommandFailure{
        QStringLiteral("the statistics of %1 cannot be used: %2").arg(language, error.describe(QStringLiteral("eng")))};
}

QString Distance(double distance) { return QString::number(distance, 'f', 6); }

void ExpectArguments(const ParsedArguments &parsed, qsizetype least, qsizetype most)
{
    if (parsed.arguments.size() < least)
        throw UsageError{QStringLiteral("missing arguments")};
    if (most >= 0 && parsed.arguments.size() > most)
        throw UsageError{QStringLiteral("too many arguments: %1").arg(parsed.arguments.mid(most).join(' '))};
}

}  // namespace quendra::cli
