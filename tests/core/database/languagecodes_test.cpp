/*
 * Compares the built-in table of language codes with the list of starter languages, then converts
 * single codes to another code system and back. The conversion leaves a code it does not know as
 * it is.
 */
#include "core/database/languagecodes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>

namespace quendra {
namespace {

// A string_view need not end in a null character, so the length is passed along.
QString FromTable(std::string_view code) { return QString::fromLatin1(code.data(), qsizetype(code.size())); }

// The table against the starter languages' own list: the same codes in the same
// order, and the ISO 639-3 code is the one the declaration's file is named by
// (deu_1996, srp_cyrl: the part before "_").
TEST(LanguageCodes, EveryStarterLanguageWithTheCodeOfItsDeclaration)
{
    QFile file(QStringLiteral(QUENDRA_STARTER_LANGUAGES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList natives;
    QStringList declarations;
    for (const QByteArray &row : file.readAll().split('\n')) {
        if (row.isEmpty() || row.startsWith('#'))
            continue;
        const QList<QByteArray> fields = row.split('\t');
        // A row with too few fields gives empty strings here instead of an access out of range,
        // and the comparison with the table then reports it.
        natives << QString::fromUtf8(fields.value(0));
        declarations << QString::fromUtf8(fields.value(1)).section(QLatin1Char('_'), 0, 0);
    }
    const auto table = KnownLanguageCodes();
    // Has to stop the test when the sizes differ, because the loop uses the table's index for both
    // lists.
    ASSERT_EQ(qsizetype(table.size()), natives.size());
    QSet<QString> twoLetter;
    for (size_t i = 0; i < table.size(); ++i) {
        const QString native = natives[qsizetype(i)];
        EXPECT_EQ(FromTable(table[i].native), native);
        EXPECT_EQ(FromTable(table[i].iso639_3), declarations[qsizetype(i)]) << native.toStdString();
        const QString iso639_1 = FromTable(table[i].iso639_1);
        EXPECT_EQ(iso639_1.size(), 2) << native.toStdString();
        // A two-letter code used twice could not be converted back to a single native code.
        EXPECT_FALSE(twoLetter.contains(iso639_1)) << iso639_1.toStdString();
        twoLetter.insert(iso639_1);
    }
}

struct CodeCase {
    const char *name;
    QString native;
    CodeSystem system;
    QString written;
};

// GoogleTest finds this function by the argument's type and prints the name of the case instead of
// its raw bytes.
void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.name; }

class CodeConversion : public ::testing::TestWithParam<CodeCase> {};

// Each case must hold in both directions, so a code that passes through unchanged also has to come
// back unchanged. "CZC" does so because the lookup respects case.
TEST_P(CodeConversion, BothWays)
{
    const CodeCase &c = GetParam();
    EXPECT_EQ(CodeIn(c.native, c.system), c.written);
    EXPECT_EQ(NativeCode(c.written, c.system), c.native);
}

INSTANTIATE_TEST_SUITE_P(
    LanguageCodes, CodeConversion,
    ::testing::Values(CodeCase{"CzechInIso639_1", "czc", CodeSystem::Iso639_1, "cs"},
                      CodeCase{"GermanInIso639_3", "ger", CodeSystem::Iso639_3, "deu"},
                      // src is Sardinian's ISO 639-3 code: the database's Croatian is written hrv.
                      CodeCase{"CroatianInIso639_3", "src", CodeSystem::Iso639_3, "hrv"},
                      CodeCase{"LatinInIso639_3", "ltn", CodeSystem::Iso639_3, "lat"},
                      CodeCase{"NativeStaysNative", "spn", CodeSystem::Native, "spn"},
                      CodeCase{"UsersOwnCodePassesThrough", "xx", CodeSystem::Iso639_1, "xx"},
                      CodeCase{"CaseIsKept", "CZC", CodeSystem::Iso639_1, "CZC"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quendra
