/*
 * Keeps the choice of ranking method in a folder's settings file and translates between methods
 * and their words. Reading, writing and listing all take the words from Scorers() or ScorerOf, so
 * none is spelled out here. Reading goes through QSettings, while writing edits the raw bytes and
 * replaces the file in one commit.
 */
#include "core/statistics/identificationsettings.h"

#include "core/database/filenames.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace quendra {

namespace {

// The settings text with Method= of [Identification] set to setting. Edited
// line by line rather than through QSettings, which would drop the comments
// and the order of a file the user wrote by hand.
QByteArray WithMethodSetting(const QByteArray &text, const QByteArray &setting)
{
    QByteArrayList lines = text.split('\n');  // a line of a CRLF file keeps its '\r'
    // Only the '\r' is needed here, since join puts the '\n' back between lines.
    const QByteArray lineEnd = text.contains("\r\n") ? "\r" : "";
    qsizetype header = -1;
    bool inGroup = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Identification]";
            if (inGroup && header < 0)
                header = i;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Every Method line of the group is replaced, duplicates included. One commented out as
        // ";Method=x" stays, as its name reads ";Method".
        if (inGroup && equals > 0 && line.left(equals).trimmed() == "Method") {
            lines[i] = setting + lineEnd;
            written = true;
        }
    }
    if (written)
        return lines.join('\n');
    // The group exists without the key: the setting goes directly below its first header, so it
    // cannot fall into a later group.
    if (header >= 0) {
        lines.insert(header + 1, setting + lineEnd);
        return lines.join('\n');
    }
    // No group yet: "a=1" becomes "a=1", an empty line, the header and the setting; an empty text
    // gets the last two alone.
    QByteArray edited = text;
    const QByteArray newline = lineEnd + '\n';
    if (!edited.isEmpty() && !edited.endsWith('\n'))
        edited += newline;
    if (!edited.isEmpty())
        edited += newline;
    return edited + "[Identification]" + newline + setting + newline;
}

}  // namespace

RankingMethod ReadIdentificationMethod(const QString &folder)
{
    const QSettings file(QDir(folder).filePath(QString::fromLatin1(SettingsFileName)), QSettings::IniFormat);
    return MethodFromName(file.value(QStringLiteral("Identification/Method")).toString().trimmed())
        .value_or(RankingMethod::Distance);
}

QString WriteIdentificationMethod(const QString &folder, RankingMethod method)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(SettingsFileName));
    QByteArray text;
    QFile existing(path);
    // A missing file counts as empty text and is created below; one that cannot be read ends here,
    // before its contents could be overwritten.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return existing.errorString();
        text = existing.readAll();
    }
    const std::string_view word = ScorerOf(method).settingWord;
    text = WithMethodSetting(text, "Method=" + QByteArray(word.data(), qsizetype(word.size())));
    QSaveFile file(path);
    // QSaveFile replaces the old file only in commit(), so a failed open or write leaves it
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return {};
}

std::optional<RankingMethod> MethodFromName(QStringView name)
{
    for (const Scorer &scorer : Scorers()) {
        const QLatin1StringView word(scorer.settingWord.data(), qsizetype(scorer.settingWord.size()));
        if (name.compare(word, Qt::CaseInsensitive) == 0)
            return scorer.method;
    }
    return std::nullopt;
}

QString MethodNames()
{
    QString names;
    const std::span<const Scorer> scorers = Scorers();
    for (size_t i = 0; i < scorers.size(); ++i) {
        // Three words would read "a, b or c"; a single one gets no separator.
        if (i > 0)
            names += i + 1 == scorers.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        names += QLatin1StringView(scorers[i].settingWord.data(), qsizetype(scorers[i].settingWord.size()));
    }
    return names;
}

}  // namespace quendra
