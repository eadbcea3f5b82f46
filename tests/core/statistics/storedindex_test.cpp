/*
 * Checks the index that reads stored profiles straight from a LanguageDatabase for ranking. Each
 * test builds a small XML document, loads it, calls update and then asks the index about corpus
 * sizes, usable languages or faults. The yardstick is always the plain route: RankLiterally for
 * distances, and storedProfile for which profiles are refused and why. A faulty profile doesn't
 * stop update; it is recorded against its language's position while the others stay usable.
 */
#include "core/statistics/storedindex_p.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/sorter.h"

#include "casename.h"
#include "shared/literalranking.h"
#include "shared/profileof.h"
#include "shared/qtprinters.h"
#include "testlocales.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

namespace quendra {
namespace {

// The code serves as native name and as each foreign name, so a test needs to choose only one
// string. The statistics are raw XML and may be empty, which makes a language never trained.
QByteArray LanguageXml(const QByteArray &code, const QByteArray &statistics)
{
    return "<Language Code=\"" + code + "\"><Description><NativeName>" + code
           + "</NativeName><ForeignName Language=\"czc\">" + code + "</ForeignName><ForeignName Language=\"eng\">" + code
           + "</ForeignName><ForeignName Language=\"esp\">" + code + "</ForeignName></Description><Statistics>"
           + statistics + "</Statistics></Language>";
}

// Returns void because a fatal gtest assertion leaves its function with a plain return. The load's
// own reason is printed on failure, which helps when the XML of a case is mistyped.
void Load(LanguageDatabase &database, const QByteArray &languages)
{
    const LoadReport report = database.loadXml("<Languages>" + languages + "</Languages>");
    ASSERT_EQ(report.outcome, LoadReport::Outcome::Loaded) << report.reason.toStdString();
}

QByteArray Entry(const QByteArray &sequence, int value)
{
    // The sequence is put in unescaped, so it must not hold a quote, an ampersand or a less-than
    // sign.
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
    // The values are 1 to 11, which add up to the CorpusSize of 66, and their squares add up to
    // the 506 expected below. Adding a sequence changes both numbers.
    for (size_t i = 0; i < std::size(Sequences); ++i) {
        const int value = int(i + 1);
        own += Entry(Sequences[i], value);
        const QByteArray number = QByteArray::number(value);
        // The forms alternate: attributes swapped, a foreign attribute in front, one in between
        // with text after the element, and a child element with a stray sibling. A reader that
        // counts on fixed attribute places would miss some of them.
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
        // Both languages hold the same profile, so their distances must agree to the last bit.
        // Against the literal ranking a difference of 1e-12 is allowed, but the positions must
        // match, including how this tie is broken.
        EXPECT_EQ(identified.distances[0], identified.distances[1]);
        EXPECT_EQ(identified.positions, literal.positions);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_LE(std::abs(identified.distances[i] - literal.distances[i]), 1e-12);
    }
}

// A profile of count entries "e0", "e1", ... with the given text at place.
QByteArray ManyEntries(int count, int place, const QByteArray &text)
{
    // The text takes the place of an entry and isn't added to the others: with place 4000, "e4000"
    // is missing and the text stands there. A place of -1 matches no entry and leaves the plain
    // list.
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += i == place ? text : Entry("e" + QByteArray::number(i), 1);
    return entries;
}

struct InconsistentCase : NamedCase {
    QByteArray frequencies;
};

// Only the input is listed; the expected error comes from storedProfile in the test. Cases with
// two faults pin down which one is reported when both are present. 2147483648 is one more than a
// signed 32-bit number can hold.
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
// same n-gram and the language's position: the language is kept as unusable
// until its profile changes, and the others as they are.
TEST_P(InconsistentProfileInIndex, IsRefusedAsStoredProfileRefusesIt)
{
    LanguageDatabase database;
    // The faulty language stands between a sound one and one never trained, so the checks show
    // that neither neighbour is affected.
    Load(database, LanguageXml("a", "<Frequencies CorpusSize=\"1\">" + Entry("a", 1) + "</Frequencies>")
                       + LanguageXml("b", GetParam().frequencies) + LanguageXml("c", ""));
    std::optional<ProfileError> expected;
    try {
        (void)database.storedProfile(1);
    } catch (const ProfileError &error) {
        // Copied out of the handler, since the caught exception is gone after it. The assertion
        // below makes sure that the case really is faulty before the error is read.
        expected = error;
    }
    ASSERT_TRUE(expected);

    StoredIndex index;
    index.update(database, English);
    // The index counts as current although a language was refused. Otherwise each check would call
    // for another update that could only find the same fault.
    EXPECT_TRUE(index.isCurrent(database, English));
    const std::vector<ProfileError> unusable = index.unusableLanguages();
    ASSERT_EQ(unusable.size(), 1u);
    EXPECT_EQ(unusable[0].problem(), expected->problem());
    EXPECT_EQ(unusable[0].sequence(), expected->sequence());
    EXPECT_EQ(unusable[0].text(), expected->text());
    EXPECT_EQ(unusable[0].languagePosition(), 1);
    EXPECT_TRUE(index.isUsable(0));
    EXPECT_FALSE(index.isUsable(1));
    EXPECT_TRUE(index.isUsable(2));
    EXPECT_EQ(index.corpusSize(0), 1);
    EXPECT_EQ(index.code(1), "b");

    // Once trained anew over an empty profile, it is read again.
    database.removeLanguage(1);
    // Removing position 1 moved "c" up to it, so the new "b" lands at 2, where the next line
    // trains it. The changes make the index out of date, and after the update no fault may be left
    // over from the old "b".
    database.appendLanguage({"b", "b", {"b", "b", "b"}});
    database.mergeIntoStoredProfile(2, ProfileOf(1, {{"b", 1}}));
    EXPECT_FALSE(index.isCurrent(database, English));
    index.update(database, English);
    EXPECT_TRUE(index.unusableLanguages().empty());
}

INSTANTIATE_TEST_SUITE_P(StoredIndex, InconsistentProfileInIndex, testing::ValuesIn(InconsistentCases), CaseName());

// Many languages are read at once, yet the faulty ones are told in document
// order, whichever fault is found first.
TEST(StoredIndex, FaultyLanguagesAreToldInDocumentOrder)
{
    QByteArray languages;
    std::vector<int> faulty;
    // Position 17 lacks its CorpusSize, and 20, 25, 30, 35, 40 and 45 repeat a sequence, so seven
    // languages are faulty. The multiples of five below 17 are sound, which makes the slowly found
    // fault the first in the document.
    for (int position = 0; position < 48; ++position) {
        const QByteArray entries = ManyEntries(300, -1, {});
        QByteArray frequencies;
        if (position == 17)  // no CorpusSize: found after every entry
            frequencies = "<Frequencies>" + entries + "</Frequencies>";
        else if (position > 17 && position % 5 == 0)  // a Sequence twice: found at once
            frequencies = "<Frequencies CorpusSize=\"301\">" + Entry("e0", 1) + entries + "</Frequencies>";
        else
            frequencies = "<Frequencies CorpusSize=\"300\">" + entries + "</Frequencies>";
        // Must stay the same as the conditions above, or the expected positions will no longer
        // match the document.
        if (position == 17 || (position > 17 && position % 5 == 0))
            faulty.push_back(position);
        languages += LanguageXml("l" + QByteArray::number(position), frequencies);
    }
    LanguageDatabase database;
    Load(database, languages);
    StoredIndex index;
    index.update(database, English);
    std::vector<int> told;
    for (const ProfileError &error : index.unusableLanguages())
        told.push_back(error.languagePosition());
    EXPECT_EQ(told, faulty);
    // Position 17 comes first and 45 last, so the kinds of fault at the two ends show that each
    // error kept its own language.
    EXPECT_EQ(index.unusableLanguages().front().problem(), ProfileProblem::MissingCorpusSize);
    EXPECT_EQ(index.unusableLanguages().back().problem(), ProfileProblem::DuplicateSequence);
}

}  // namespace
}  // namespace quendra
