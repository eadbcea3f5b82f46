#include "core/statistics/storedindex_p.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/sorter.h"

#include "casename.h"
#include "shared/literalranking.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

namespace quendra {
namespace {

QByteArray LanguageXml(const QByteArray &code, const QByteArray &statistics)
{
    return "<Language Code=\"" + code + "\"><Description><NativeName>" + code
           + "</NativeName><ForeignName Language=\"czc\">" + code + "</ForeignName><ForeignName Language=\"eng\">" + code
           + "</ForeignName><ForeignName Language=\"esp\">" + code + "</ForeignName></Description><Statistics>"
           + statistics + "</Statistics></Language>";
}

void Load(LanguageDatabase &database, const QByteArray &languages)
{
    const LoadReport report = database.loadXml("<Languages>" + languages + "</Languages>");
    ASSERT_EQ(report.outcome, LoadReport::Outcome::Loaded) << report.reason.toStdString();
}

QByteArray Entry(const QByteArray &sequence, int value)
{
    return "<Frequency Sequence=\"" + sequence + "\" Value=\"" + QByteArray::number(value) + "\"/>";
}

// Entries of one, two, three and four bytes per code point and a sequence no
// text n-gram can equal.
const QByteArray Sequences[] = {"a", "_a", "ab_", "ř", "_ř", "क", "aक_", "𐌰", "b𐌰", "abcd", "b"};

// One profile in the form the program writes and in other forms a file may
// hold: the index reads both as the same profile, as the literal distance does.
TEST(StoredIndex, ReadsStoredEntriesInAnyForm)
{
    QByteArray own;
    QByteArray other = "<Note>text</Note>";
    for (size_t i = 0; i < std::size(Sequences); ++i) {
        const int value = int(i + 1);
        own += Entry(Sequences[i], value);
        const QByteArray number = QByteArray::number(value);
        switch (i % 4) {
        case 0: other += "<Frequency Value=\"" + number + "\" Sequence=\"" + Sequences[i] + "\"/>"; break;
        case 1: other += "<Frequency Note=\"x\" Sequence=\"" + Sequences[i] + "\" Value=\"" + number + "\"/>"; break;
        case 2: other += "<Frequency Sequence=\"" + Sequences[i] + "\" Note=\"x\" Value=\"" + number + "\"/> text "; break;
        default: other += "<Frequency Sequence=\"" + Sequences[i] + "\" Value=\"" + number + "\"><Note/></Frequency><Sequence/>";
        }
    }
    LanguageDatabase database;
    Load(database, LanguageXml("own", "<Frequencies CorpusSize=\"66\">" + own + "</Frequencies>")
                       + LanguageXml("oth", "<Frequencies CorpusSize=\"66\">" + other + "</Frequencies>"));
    StoredIndex index;
    index.update(database, English);
    EXPECT_EQ(index.corpusSize(0), 66);
    EXPECT_EQ(index.corpusSize(1), 66);
    EXPECT_EQ(index.squaredCounts(0), std::optional<quint64>(506));
    EXPECT_EQ(index.squaredCounts(1), std::optional<quint64>(506));

    for (const QString &text : {QStringLiteral("a ab ř ř क"), QStringLiteral("aक 𐌰 b𐌰 b"), QStringLiteral("abcd")}) {
        SCOPED_TRACE(text.toStdString());
        Sorter sorter(English);
        const Ranked literal = RankLiterally(text, database, sorter);
        const Ranked identified = RankAfresh(text, database, English);
        ASSERT_EQ(identified.distances.size(), 2u);
        EXPECT_EQ(identified.distances[0], identified.distances[1]);
        EXPECT_EQ(identified.positions, literal.positions);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_LE(std::abs(identified.distances[i] - literal.distances[i]), 1e-12);
    }
}

// A profile of count entries "e0", "e1", ... with the given text at place.
QByteArray ManyEntries(int count, int place, const QByteArray &text)
{
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += i == place ? text : Entry("e" + QByteArray::number(i), 1);
    return entries;
}

struct InconsistentCase : NamedCase {
    QByteArray frequencies;
};

const InconsistentCase InconsistentCases[] = {
    {"no CorpusSize", "<Frequencies>" + Entry("a", 1) + "</Frequencies>"},
    {"CorpusSize 0 with entries", "<Frequencies CorpusSize=\"0\">" + Entry("a", 1) + "</Frequencies>"},
    {"no Value", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\"/></Frequencies>"},
    {"Value past 32 bits", "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" Value=\"2147483648\"/></Frequencies>"},
    {"Value before Sequence, past 32 bits",
     "<Frequencies CorpusSize=\"1\"><Frequency Value=\"2147483648\" Sequence=\"a\"/></Frequencies>"},
    {"no Sequence", "<Frequencies CorpusSize=\"1\"><Frequency Value=\"1\"/></Frequencies>"},
    {"a Sequence in another attribute's name",
     "<Frequencies CorpusSize=\"1\"><Frequency Sequenc=\"a\" Value=\"1\"/></Frequencies>"},
    {"a Value in another attribute's name",
     "<Frequencies CorpusSize=\"1\"><Frequency Sequence=\"a\" Values=\"1\"/></Frequencies>"},
    {"a Sequence twice", "<Frequencies CorpusSize=\"3\">" + Entry("ab", 1) + Entry("b", 1) + Entry("ab", 1) + "</Frequencies>"},
    {"a long Sequence twice", "<Frequencies CorpusSize=\"3\">" + Entry("abcd", 1) + Entry("b", 1) + Entry("abcd", 1) + "</Frequencies>"},
    {"a Sequence twice, then one without Value",
     "<Frequencies CorpusSize=\"3\">" + Entry("a", 1) + Entry("a", 1) + "<Frequency Sequence=\"b\"/></Frequencies>"},
    {"one without Value, then a Sequence twice",
     "<Frequencies CorpusSize=\"3\"><Frequency Sequence=\"b\"/>" + Entry("a", 1) + Entry("a", 1) + "</Frequencies>"},
    {"a Sequence twice and no CorpusSize", "<Frequencies>" + Entry("a", 1) + Entry("a", 1) + "</Frequencies>"},
    {"a Sequence twice far apart",
     "<Frequencies CorpusSize=\"5000\">" + ManyEntries(5000, 4000, Entry("e3", 1)) + "</Frequencies>"},
    {"a Sequence twice far apart, then one without Value",
     "<Frequencies CorpusSize=\"5000\">" + ManyEntries(5000, 4000, Entry("e3", 1)) + "<Frequency Sequence=\"x\"/></Frequencies>"},
    {"one without Value after many entries, then a Sequence twice",
     "<Frequencies CorpusSize=\"5000\">" + ManyEntries(5000, 1500, "<Frequency Sequence=\"x\"/>") + Entry("e3", 1)
         + "</Frequencies>"},
};

class InconsistentProfileInIndex : public testing::TestWithParam<InconsistentCase> {};

// The index refuses what storedProfile refuses, with the same problem, the
// same n-gram and the language's position; it reads the language again the
// next time.
TEST_P(InconsistentProfileInIndex, IsRefusedAsStoredProfileRefusesIt)
{
    LanguageDatabase database;
    Load(database, LanguageXml("a", "<Frequencies CorpusSize=\"1\">" + Entry("a", 1) + "</Frequencies>")
                       + LanguageXml("b", GetParam().frequencies) + LanguageXml("c", ""));
    std::optional<ProfileError> expected;
    try {
        (void)database.storedProfile(1);
    } catch (const ProfileError &error) {
        expected = error;
    }
    ASSERT_TRUE(expected);

    StoredIndex index;
    for (int round = 0; round < 2; ++round) {
        try {
            index.update(database, English);
            ADD_FAILURE() << "the index accepted it";
        } catch (const ProfileError &error) {
            EXPECT_EQ(error.problem(), expected->problem());
            EXPECT_EQ(error.sequence(), expected->sequence());
            EXPECT_EQ(error.text(), expected->text());
            EXPECT_EQ(error.languagePosition(), 1);
        }
        EXPECT_FALSE(index.isCurrent(database, English));
    }
}

INSTANTIATE_TEST_SUITE_P(StoredIndex, InconsistentProfileInIndex, testing::ValuesIn(InconsistentCases), CaseName());

// Many languages are read at once, yet the first faulty one in document
// order gives the error, whichever fault is found first.
TEST(StoredIndex, FirstFaultyLanguageInDocumentOrderGivesTheError)
{
    QByteArray languages;
    for (int position = 0; position < 48; ++position) {
        const QByteArray entries = ManyEntries(300, -1, {});
        QByteArray frequencies;
        if (position == 17)  // no CorpusSize: found after every entry
            frequencies = "<Frequencies>" + entries + "</Frequencies>";
        else if (position > 17 && position % 5 == 0)  // a Sequence twice: found at once
            frequencies = "<Frequencies CorpusSize=\"301\">" + Entry("e0", 1) + entries + "</Frequencies>";
        else
            frequencies = "<Frequencies CorpusSize=\"300\">" + entries + "</Frequencies>";
        languages += LanguageXml("l" + QByteArray::number(position), frequencies);
    }
    LanguageDatabase database;
    Load(database, languages);
    StoredIndex index;
    try {
        index.update(database, English);
        ADD_FAILURE() << "the index accepted them";
    } catch (const ProfileError &error) {
        EXPECT_EQ(error.problem(), ProfileProblem::MissingCorpusSize);
        EXPECT_EQ(error.languagePosition(), 17);
    }
}

}  // namespace
}  // namespace quendra
