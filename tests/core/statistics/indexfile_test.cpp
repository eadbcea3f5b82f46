/*
 * Checks that an identifier's compiled index can be stored in a cache file, read back and ranked
 * with as if it had been filled from the database. The tests work on a private copy of the starter
 * database, whose identity is taken just before it is read; that identity decides where the index
 * lies and whether it still fits. Each refresh reports Written, Read or NotKept, and most tests
 * then compare the rankings with those of an identifier that never saw a cache. The last test goes
 * below the file and compares the likelihood data field by field.
 */
#include "core/statistics/indexfile.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/likelihoodscorer_p.h"
#include "core/statistics/storedindex_p.h"

#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace quendra {
namespace {

// Two Latin texts, a Cyrillic one, a single letter and one without a letter, so that the answers
// cover different scripts and texts with almost nothing to rank by.
const QStringList Texts = {
    QStringLiteral("Alle Menschen sind frei und gleich an Würde und Rechten geboren."),
    QStringLiteral("Tous les êtres humains naissent libres et égaux en dignité et en droits."),
    QStringLiteral("Все люди рождаются свободными и равными в своем достоинстве и правах."),
    QStringLiteral("a"),
    QStringLiteral("12345"),
};

// What a ranking answers, all of it, to compare two identifiers by.
QStringList Answers(const Identifier &identifier)
{
    // One string per text, so a failed comparison shows which text ranked differently.
    QStringList answers;
    for (const QString &text : Texts) {
        const Identification found = identifier.rank(text);
        QString answer = found.script + u' ' + QString::number(int(found.noAnswer));
        // Seventeen significant digits tell any two different doubles apart, so equal strings mean
        // equal scores and not just close ones.
        for (size_t n = 0; n < found.codes.size(); ++n) {
            answer += u' ' + found.codes[n] + u'=' + QString::number(found.scores[n], 'g', 17);
            if (!found.confidences.empty())
                answer += u'/' + QString::number(found.confidences[n], 'g', 17);
        }
        answers.append(answer);
    }
    return answers;
}

// A copy of the starter database in a folder of its own, read as the tool reads it.
class IndexFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may rely on the copied
    // file and on m_database being loaded.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_databasePath = m_folder.filePath(QStringLiteral("quendra.xml"));
        m_cache = m_folder.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUENDRA_STARTER_DATABASE), m_databasePath));
        readDatabase();
    }

    void readDatabase()
    {
        // The identity comes before the read: should the file change in between, the identity no
        // longer fits the file, and the index is not kept under a wrong one.
        m_identity = IdentityOfDatabaseFile(m_databasePath);
        ASSERT_EQ(m_database.readFile(m_databasePath).outcome, LoadReport::Outcome::Loaded);
    }

    // Takes m_identity and m_cache as they stand at the call, so a test can point either elsewhere
    // first.
    IndexFileUse refresh(Identifier &identifier, const QLocale &locale = English,
                         RankingMethod method = RankingMethod::Distance)
    {
        return RefreshThroughIndexFile(identifier, m_database, m_identity, locale, method, m_cache);
    }

    // The reference: an identifier filled straight from m_database, with no file involved.
    QStringList plainAnswers(const QLocale &locale = English, RankingMethod method = RankingMethod::Distance)
    {
        Identifier identifier;
        identifier.refresh(m_database, locale, method);
        return Answers(identifier);
    }

    // Worked out at each call, so it follows a test that changes m_cache or m_identity.
    QString indexPath() const { return IndexFilePath(m_cache, m_identity.path); }

    QTemporaryDir m_folder;
    QString m_databasePath;
    QString m_cache;
    DatabaseFileIdentity m_identity;
    LanguageDatabase m_database;
};

// The file is written once, for English and the distance method, and then serves all four pairs of
// locale and method. Neither may therefore be baked into what is stored: the order of ties and the
// likelihood data must come out right for the reader.
TEST_F(IndexFile, ReadBackRanksAsAFill)
{
    Identifier writer;
    EXPECT_EQ(refresh(writer), IndexFileUse::Written);
    ASSERT_TRUE(QFile::exists(indexPath()));
    for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
        // Another locale orders the ties anew.
        for (const QLocale &locale : {English, Czech}) {
            Identifier reader;
            EXPECT_EQ(refresh(reader, locale, method), IndexFileUse::Read);
            EXPECT_TRUE(reader.isCurrent(m_database, locale, method));
            EXPECT_EQ(Answers(reader), plainAnswers(locale, method));
        }
    }
}

TEST_F(IndexFile, ChangedDatabaseFileIsFilledAgain)
{
    Identifier first;
    ASSERT_EQ(refresh(first), IndexFileUse::Written);
    // Another state of the file: fewer languages, written in place.
    LanguageDatabase writable;
    ASSERT_EQ(writable.LoadDatabase(m_databasePath).outcome, LoadReport::Outcome::Loaded);
    writable.removeLanguage(0);
    ASSERT_TRUE(writable.SaveDatabase(m_databasePath).saved);
    // m_database still holds the removed language, so the changed file is read into a database of
    // its own.
    LanguageDatabase reread;
    // Taken anew after the save and before the read. The old index still lies at the same path, so
    // Written rather than Read below shows that it was turned down.
    m_identity = IdentityOfDatabaseFile(m_databasePath);
    ASSERT_EQ(reread.readFile(m_databasePath).outcome, LoadReport::Outcome::Loaded);
    Identifier second;
    EXPECT_EQ(RefreshThroughIndexFile(second, reread, m_identity, English, RankingMethod::Distance, m_cache),
              IndexFileUse::Written);
    // plainAnswers() would rank by m_database, which has one language more, so the reference is
    // filled from the reread database.
    Identifier plain;
    plain.refresh(reread, English, RankingMethod::Distance);
    EXPECT_EQ(Answers(second), Answers(plain));
}

TEST_F(IndexFile, DatabaseChangedSinceItsReadIsNotKept)
{
    // The identity of the file as m_database was read from it. The byte appended below makes the
    // file on disk differ from it, so an index of the old contents must not be stored for the new
    // file.
    const DatabaseFileIdentity read = m_identity;
    QFile file(m_databasePath);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n");
    // Closing flushes the byte to disk, before the refresh looks at the file.
    file.close();
    Identifier identifier;
    EXPECT_EQ(RefreshThroughIndexFile(identifier, m_database, read, English, RankingMethod::Distance, m_cache),
              IndexFileUse::NotKept);
    EXPECT_FALSE(QFile::exists(IndexFilePath(m_cache, read.path)));
    // Only the storing is given up; the identifier is still filled from the database in memory.
    EXPECT_EQ(Answers(identifier), plainAnswers());
}

TEST_F(IndexFile, FlawedFileIsMadeAgain)
{
    // Each flaw changes the bytes of a good file in place. The XOR changes a byte whatever its
    // value, and the foreign bytes keep the length, so that the size alone cannot give them away.
    const std::vector<std::pair<const char *, std::function<void(QByteArray &)>>> flaws = {
        {"empty", [](QByteArray &bytes) { bytes.clear(); }},
        {"header only", [](QByteArray &bytes) { bytes.truncate(40); }},
        {"cut in half", [](QByteArray &bytes) { bytes.truncate(bytes.size() / 2); }},
        {"last byte missing", [](QByteArray &bytes) { bytes.chop(1); }},
        {"one more byte", [](QByteArray &bytes) { bytes.append('\0'); }},
        {"a body byte changed", [](QByteArray &bytes) { bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1); }},
        {"another version", [](QByteArray &bytes) { bytes[8] = char(bytes[8] + 1); }},
        {"another database's stamp", [](QByteArray &bytes) { bytes[40] = char(bytes[40] ^ 0x10); }},
        {"foreign bytes", [](QByteArray &bytes) { bytes = QByteArray(bytes.size(), 'x'); }},
    };
    Identifier writer;
    ASSERT_EQ(refresh(writer), IndexFileUse::Written);
    QFile file(indexPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QStringList expected = plainAnswers();
    for (const auto &[name, flaw] : flaws) {
        SCOPED_TRACE(name);
        // Every flaw starts from the whole file, so they do not add up.
        QByteArray bytes = whole;
        flaw(bytes);
        // Opened by name again in each round, since the refresh of the round before put a new file
        // there.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        Identifier identifier;
        // Written means that the flawed file was refused and the index filled from the database.
        EXPECT_EQ(refresh(identifier), IndexFileUse::Written);
        EXPECT_EQ(Answers(identifier), expected);
        Identifier next;
        // A second identifier reads the file, which proves that the flawed one was really replaced
        // and not just passed over.
        EXPECT_EQ(refresh(next), IndexFileUse::Read);
    }
}

TEST_F(IndexFile, IndexOfAnotherDatabaseIsRefused)
{
    // The same bytes under another database of as many languages: its codes differ.
    Identifier writer;
    ASSERT_EQ(refresh(writer), IndexFileUse::Written);
    // The bare index without the file around it, so that refreshFromCompiled has to find the
    // mismatch by itself, with no identity to compare.
    const QByteArray body = writer.compiledIndex();
    ASSERT_FALSE(body.isEmpty());
    LanguageDatabase renamed;
    ASSERT_EQ(renamed.readFile(m_databasePath).outcome, LoadReport::Outcome::Loaded);
    // Without its last language the database no longer fits the body, which was compiled with all
    // of them.
    renamed.removeLanguage(renamed.languageCount() - 1);
    Identifier other;
    EXPECT_FALSE(other.refreshFromCompiled(body, renamed, English, RankingMethod::Distance));
    // A refused body must not leave the identifier claiming to be up to date.
    EXPECT_FALSE(other.isCurrent(renamed, English, RankingMethod::Distance));
}

TEST_F(IndexFile, CacheThatCannotBeWrittenOnlyKeepsNothing)
{
    // A folder under a plain file can never be made, even by root.
    QFile blocker(m_folder.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_cache = m_folder.filePath(QStringLiteral("plain/cache"));
    Identifier identifier;
    // A cache that fails costs only the stored file: the refresh reports it and the ranking below
    // is the usual one.
    EXPECT_EQ(refresh(identifier), IndexFileUse::NotKept);
    EXPECT_EQ(Answers(identifier), plainAnswers());
}

TEST_F(IndexFile, IndexesOfDatabasesThatAreGoneAreRemovedOnAWrite)
{
    // Another database's index, then that database deleted; a file of
    // another kind beside them is gone too, a fresh half-written one kept.
    const QString otherPath = m_folder.filePath(QStringLiteral("other.xml"));
    ASSERT_TRUE(QFile::copy(m_databasePath, otherPath));
    LanguageDatabase other;
    const DatabaseFileIdentity otherIdentity = IdentityOfDatabaseFile(otherPath);
    ASSERT_EQ(other.readFile(otherPath).outcome, LoadReport::Outcome::Loaded);
    Identifier first;
    ASSERT_EQ(RefreshThroughIndexFile(first, other, otherIdentity, English, RankingMethod::Distance, m_cache),
              IndexFileUse::Written);
    const QString otherIndex = IndexFilePath(m_cache, otherIdentity.path);
    ASSERT_TRUE(QFile::exists(otherIndex));
    const QString foreign = QDir(m_cache).filePath(QStringLiteral("index-foreign.bin"));
    // Named like a temporary file of Qt, which puts a dot and six random characters after the
    // name.
    const QString halfWritten = otherIndex + QStringLiteral(".Ab12Cd");
    for (const QString &path : {foreign, halfWritten}) {
        // The file is closed and flushed when it goes out of scope at the end of each round.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an index");
    }
    // Deleted only now, because its index could not have been written without it.
    ASSERT_TRUE(QFile::remove(otherPath));

    Identifier second;
    // The first index for this database, so it has to be written, and the write is what sweeps the
    // folder.
    ASSERT_EQ(refresh(second), IndexFileUse::Written);
    EXPECT_TRUE(QFile::exists(indexPath()));
    EXPECT_FALSE(QFile::exists(otherIndex));
    EXPECT_FALSE(QFile::exists(foreign));
    EXPECT_TRUE(QFile::exists(halfWritten));  // perhaps another run's, under way
}

TEST_F(IndexFile, LikelihoodDataReadBackAsPrepared)
{
    StoredIndex index;
    index.update(m_database, English);
    const auto prepared = PrepareLikelihood(index);
    // The prepared data comes back as a base type; the cast gives access to the fields to compare.
    const auto &made = static_cast<const LikelihoodData &>(*prepared);
    const QByteArray bytes = StoredLikelihood(prepared.get());
    const auto read = ReadLikelihood(bytes, index);
    ASSERT_TRUE(read);
    const auto &back = static_cast<const LikelihoodData &>(*read);
    ASSERT_EQ(back.gains.size(), made.gains.size());
    for (size_t i = 0; i < made.gains.size(); ++i) {
        ASSERT_EQ(back.gains[i].language, made.gains[i].language);
        ASSERT_EQ(back.gains[i].gain, made.gains[i].gain);
    }
    EXPECT_TRUE(std::ranges::equal(back.rowGains, made.rowGains));
    EXPECT_EQ(back.unseen, made.unseen);
    EXPECT_EQ(back.marks, made.marks);
    EXPECT_EQ(back.ownMeans, made.ownMeans);
    EXPECT_EQ(back.ownSpreads, made.ownSpreads);
    // The gains of n-grams that one language alone has sit in a lookup table, so they are reached
    // through the keys of each language in the index.
    size_t ones = 0;
    for (size_t position = 0; position < index.languageCount(); ++position) {
        for (const NGramKey key : index.keys(position)) {
            const float *gain = made.oneGains.find(key);
            if (!gain)
                continue;
            ++ones;
            const float *readGain = back.oneGains.find(key);
            ASSERT_TRUE(readGain);
            EXPECT_EQ(*readGain, *gain);
        }
    }
    // Without this the loop could pass by finding nothing to compare. The equal sizes below rule
    // out additional entries in the table read back.
    EXPECT_GT(ones, 0u);
    EXPECT_EQ(back.oneGains.size(), made.oneGains.size());

    // A figure that is not finite, a byte missing, the data of another index: refused.
    const auto padded = [](size_t bytes) { return (bytes + 7) / 8 * 8; };
    QByteArray notFinite = bytes;
    // Before the unseen figures come 40 bytes of header, 8 bytes per gain and 4 per row gain, each
    // block padded. With 3 gains and 5 row gains that is 40 + 24 + 24 = 88.
    const size_t unseenAt = 40 + padded(8 * made.gains.size()) + padded(4 * made.rowGains.size());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Writing through data() detaches the copy, so bytes stays whole for the checks below.
    std::memcpy(notFinite.data() + unseenAt, &nan, sizeof nan);
    EXPECT_FALSE(ReadLikelihood(notFinite, index));
    EXPECT_FALSE(ReadLikelihood(bytes.left(bytes.size() - 1), index));
    LanguageDatabase fewer;
    ASSERT_EQ(fewer.readFile(m_databasePath).outcome, LoadReport::Outcome::Loaded);
    fewer.removeLanguage(0);
    StoredIndex other;
    other.update(fewer, English);
    EXPECT_FALSE(ReadLikelihood(bytes, other));
}

}  // namespace
}  // namespace quendra
