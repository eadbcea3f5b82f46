// Trains a language on any text, read as UTF-8 and as UTF-16 and counted in
// pieces as the tool reads it; then saves, reloads as a strict reader would
// and ranks. What training stores must read back exactly as it was counted,
// and no text may make a language unusable.

#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/profile.h"
#include "core/statistics/words.h"
#include "core/text/utf8.h"

#include "shared/literalranking.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

using namespace quendra;

namespace {

void Fail(const char *what)
{
    std::fprintf(stderr, "training fuzzer: %s\n", what);
    std::abort();
}

bool ReadByAStrictReader(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

void Check(const QString &text, size_t cut)
{
    qsizetype at = qsizetype(cut % size_t(text.size() + 1));
    if (at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
        --at;
    NGramCounter counter;
    PieceNGramCounting pieces(counter, text.size());
    pieces.add(QStringView(text).left(at));
    pieces.add(QStringView(text).mid(at));
    NGramCounts counts;
    pieces.finish(counts);
    const FrequencyProfile profile = ProfileOfCounts(counts);

    LanguageDatabase database;
    database.appendLanguage({QStringLiteral("aaa"), QStringLiteral("a"), {QStringLiteral("a"), {}, {}}});
    database.appendLanguage({QStringLiteral("bbb"), QStringLiteral("b"), {QStringLiteral("b"), {}, {}}});
    database.mergeIntoStoredProfile(0, BuildFrequencyProfile(SplitIntoWords(QStringLiteral("a fixed sample of another language"))));
    try {
        database.mergeIntoStoredProfile(1, profile);
        database.mergeIntoStoredProfile(1, profile);
    } catch (const ProfileError &) {
        Fail("training refused what the counting made");
    }

    const QByteArray xml = database.toXml();
    if (!ReadByAStrictReader(xml))
        Fail("the saved file is not well-formed XML 1.0");
    LanguageDatabase reloaded;
    const LoadReport report = reloaded.loadXml(xml);
    if (report.outcome != LoadReport::Outcome::Loaded || report.repaired())
        Fail("the saved file does not read back as written");
    std::optional<FrequencyProfile> stored;
    try {
        stored = reloaded.storedProfile(1);
    } catch (const ProfileError &) {
        Fail("the stored profile cannot be used");
    }
    FrequencyProfile twice = profile;
    twice.corpusSize *= 2;
    for (Frequency &entry : twice.entries)
        entry.value *= 2;
    if (!profile.entries.empty() && stored != twice)
        Fail("the stored profile is not the counted one");

    // Every language written in the text's script is ranked, and no other.
    Sorter sorter(QLocale::c());
    const Ranked literal = RankLiterally(text, reloaded, sorter);
    for (const RankingMethod method : {RankingMethod::Distance, RankingMethod::Likelihood}) {
        Identifier identifier;
        identifier.refresh(reloaded, QLocale::c(), method);
        if (!identifier.unusableLanguages().empty())
            Fail("a trained language cannot be used");
        const Identification identification = identifier.rank(text);
        QStringList codes(identification.codes.begin(), identification.codes.end());
        QStringList expected = literal.codes;
        codes.sort();
        expected.sort();
        if (codes != expected)
            Fail("the ranking holds other languages than those of the text's script");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says where the text is cut in two; the rest is the text,
    // read once as UTF-8 (a leading U+FEFF kept, as inside a file) and once as UTF-16.
    const size_t cut = data[0];
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    Check(TextOfUtf8(bytes, length), cut);
    Check(QString(reinterpret_cast<const QChar *>(bytes), length / 2), cut);
    return 0;
}
