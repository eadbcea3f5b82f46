// Takes any bytes as a compiled index: as the block an identifier adopts
// (for the database, and alone without it), as a valid block with some of
// its bytes overwritten, and as the whole file in the cache folder. Nothing may crash or read outside what it was given;
// a file that is not a whole index of the database is made again and answers
// as a fill from the database does.

#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/indexfile.h"
#include "core/statistics/profile.h"
#include "core/statistics/words.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace quendra;

namespace {

void Fail(const char *what)
{
    std::fprintf(stderr, "index fuzzer: %s\n", what);
    std::abort();
}

const QStringList Texts = {QStringLiteral("kabc kade"), QStringLiteral("ябв"), QStringLiteral("k"), QString()};

QStringList Answers(const Identifier &identifier)
{
    QStringList answers;
    for (const QString &text : Texts) {
        const Identification found = identifier.rank(text);
        QString answer = QString::number(int(found.noAnswer));
        for (size_t n = 0; n < found.codes.size(); ++n)
            answer += u' ' + found.codes[n] + u'=' + QString::number(found.scores[n], 'g', 17);
        answers.append(answer);
    }
    return answers;
}

// Seventeen languages, so that the index has rows (an n-gram of all of
// them), postings (of two neighbours) and n-grams of one language; read back
// from a file, as the tool reads its database.
struct Setting {
    QTemporaryDir folder;
    QString databasePath;
    LanguageDatabase database;
    DatabaseFileIdentity identity;
    QByteArray body;
    QStringList expected[2];
};

const Setting &TheSetting()
{
    static Setting *const setting = [] {
        auto *made = new Setting;
        LanguageDatabase written;
        for (int i = 0; i < 17; ++i) {
            const QString code = QStringLiteral("l%1").arg(QChar(u'a' + i));
            const int position = written.appendLanguage(NewLanguage{code, code, {}});
            QString word = QStringLiteral("ka");
            word += QChar(u'a' + i);
            word += QChar(u'a' + i + 1);
            if (i % 5 == 0)
                word += QStringLiteral(" я") + QChar(u'а' + i);
            written.mergeIntoStoredProfile(position, BuildFrequencyProfile(SplitIntoWords(word)));
        }
        made->databasePath = made->folder.filePath(QStringLiteral("quendra.xml"));
        if (!written.SaveDatabase(made->databasePath).saved)
            Fail("the database could not be saved");
        made->identity = IdentityOfDatabaseFile(made->databasePath);
        if (made->database.readFile(made->databasePath).outcome != LoadReport::Outcome::Loaded)
            Fail("the database could not be read");
        for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
            Identifier plain;
            plain.refresh(made->database, QLocale::c(), method);
            made->expected[int(method)] = Answers(plain);
            made->body = plain.compiledIndex();
        }
        if (made->body.isEmpty())
            Fail("no index was made");
        // QUENDRA_INDEX_SEEDS=FOLDER writes seeds there: a valid block, and
        // a whole file (of this run's database file, which the next run's is not).
        if (qEnvironmentVariableIsSet("QUENDRA_INDEX_SEEDS")) {
            const QDir seeds(qEnvironmentVariable("QUENDRA_INDEX_SEEDS"));
            QFile block(seeds.filePath(QStringLiteral("block")));
            if (block.open(QIODevice::WriteOnly))
                block.write(QByteArray(1, '\0') + made->body);
            const QString cache = made->folder.filePath(QStringLiteral("cache"));
            Identifier identifier;
            RefreshThroughIndexFile(identifier, made->database, made->identity, QLocale::c(), RankingMethod::Distance,
                                    cache);
            QFile kept(IndexFilePath(cache, made->identity.path));
            QFile whole(seeds.filePath(QStringLiteral("file")));
            if (kept.open(QIODevice::ReadOnly) && whole.open(QIODevice::WriteOnly))
                whole.write(QByteArray(1, '\2') + kept.readAll());
        }
        return made;
    }();
    return *setting;
}

void Adopt(const Setting &setting, std::span<const char> bytes, RankingMethod method)
{
    Identifier identifier;
    if (identifier.refreshFromCompiled(bytes, setting.database, QLocale::c(), method)) {
        if (!identifier.isCurrent(setting.database, QLocale::c(), method))
            Fail("an adopted index is not current");
        Answers(identifier);
    } else if (identifier.isCurrent(setting.database, QLocale::c(), method)) {
        Fail("a refused index left the identifier current");
    }
    // Alone, read where the bytes lie, with every place and count checked.
    Identifier alone;
    if (alone.refreshFromCompiled(bytes, nullptr, QLocale::c(), method, Identifier::CompiledCheck::Whole,
                                  std::make_shared<int>(0))) {
        if (!alone.answersAlone())
            Fail("an index adopted alone does not answer alone");
        Answers(alone);
    } else if (alone.isReady()) {
        Fail("a refused index left the identifier ready");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Setting &setting = TheSetting();
    if (size < 1)
        return 0;
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    const RankingMethod method = (data[0] & 0x10) != 0 ? RankingMethod::Likelihood : RankingMethod::Distance;
    switch (data[0] % 3) {
    case 0:
        Adopt(setting, std::span<const char>(bytes, length), method);
        break;
    case 1: {
        // The first four bytes say where the others overwrite a valid block.
        if (length < 4)
            return 0;
        quint32 at;
        std::memcpy(&at, bytes, 4);
        QByteArray block = setting.body;
        at %= quint32(block.size());
        const size_t patch = std::min(length - 4, size_t(block.size()) - at);
        std::memcpy(block.data() + at, bytes + 4, patch);
        Adopt(setting, std::span<const char>(block.constData(), size_t(block.size())), method);
        break;
    }
    default: {
        const QString cache = setting.folder.filePath(QStringLiteral("cache"));
        QDir().mkpath(cache);
        QFile file(IndexFilePath(cache, setting.identity.path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail("the index file could not be written");
        file.write(bytes, qint64(length));
        file.close();
        Identifier alone;
        if (RefreshFromIndexFileAlone(alone, setting.identity, QLocale::c(), method, cache, nullptr)
            && Answers(alone) != setting.expected[int(method)])
            Fail("an index file answered alone otherwise than the database");
        Identifier identifier;
        RefreshThroughIndexFile(identifier, setting.database, setting.identity, QLocale::c(), method, cache);
        if (Answers(identifier) != setting.expected[int(method)])
            Fail("an index file answered otherwise than the database");
        break;
    }
    }
    return 0;
}
