// Loads a database from any bytes and uses everything it holds, as the screens
// and the tool do; then saves it, which must give well-formed XML that reads
// back to the same languages and counts.

#include "core/database/languagedatabase.h"
#include "core/database/xmlform.h"
#include "core/database/languageentry.h"
#include "core/statistics/distance.h"
#include "core/statistics/profile.h"
#include "core/statistics/identifier.h"
#include "core/statistics/sorter.h"
#include "core/statistics/statisticslist.h"
#include "core/text/interfacelanguages.h"

#include "shared/literalranking.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace quendra;

namespace {

// Ends the process with abort instead of an exception, so a call from inside a try block, as in
// Use, cannot be swallowed by the catch beside it, and the fuzzer keeps the input as a crash.
void Fail(const char *what)
{
    std::fprintf(stderr, "database fuzzer: %s\n", what);
    std::abort();
}

// Everything a reader takes from the database, profiles as far as they can be used.
struct Contents {
    // The three vectors run in step, one element for each language position; an unusable profile
    // still fills its slot, with an empty optional and a false, so that later positions stay
    // aligned.
    std::vector<QStringList> texts;
    std::vector<std::optional<FrequencyProfile>> profiles;
    std::vector<bool> usable;

    friend bool operator==(const Contents &, const Contents &) = default;
};

Contents Read(const LanguageDatabase &database)
{
    Contents contents;
    for (int position = 0; position < database.languageCount(); ++position) {
        // A missing code or name is written as "(none)", so that one absent before the save and
        // empty after it, or the reverse, compares unequal.
        QStringList texts{database.code(position).value_or(QStringLiteral("(none)")), database.nativeName(position)};
        for (const InterfaceLanguage &language : InterfaceLanguages) {
            const QLatin1String code(language.code);
            texts << database.foreignName(position, code).value_or(QStringLiteral("(none)"))
                  << LanguageEntry(database, position, code);
        }
        contents.texts.push_back(texts);
        try {
            // storedProfile throws before push_back adds anything, so the catch below adds exactly
            // the one element this position needs.
            contents.profiles.push_back(database.storedProfile(position));
            contents.usable.push_back(true);
        } catch (const ProfileError &) {
            contents.profiles.emplace_back();
            contents.usable.push_back(false);
        }
    }
    return contents;
}

void Use(const LanguageDatabase &database, const Contents &contents)
{
    Sorter sorter(QLocale::c());
    const FrequencyProfile *first = nullptr;
    bool allUsable = true;
    for (size_t i = 0; i < contents.profiles.size(); ++i) {
        allUsable = allUsable && contents.usable[i];
        // An empty optional becomes a null pointer and goes on as null to the calls below; only
        // positions whose profile threw are skipped.
        const FrequencyProfile *profile = contents.profiles[i] ? &*contents.profiles[i] : nullptr;
        if (!contents.usable[i])
            continue;
        (void)StatisticsLines(profile, sorter);
        // The first profile that is not null becomes the reference for the distances, so it is
        // also measured against itself; until there is one, both arguments are null.
        if (!first)
            first = profile;
        (void)SimilarityIndex(ProfileDistance(first, profile));
    }
    const QString text = QStringLiteral("Všichni lidé rodí se svobodní. All human beings are born free.");
    try {
        // The identifier against the ranking by definition: ProfileDistance
        // to every stored profile, ordered through the sorter.
        const std::vector<int> order = RankLiterally(text, database, sorter).positions;
        Identifier identifier;
        identifier.refresh(database, QLocale::c(), RankingMethod::Distance);
        if (identifier.rank(text).positions != order)
            Fail("the identifier's ranking differs from the literal one");
        // Reached only if neither ranking threw, so with an unusable profile among the languages
        // one of them should have thrown before this point.
        if (!allUsable)
            Fail("a ranking over an unusable profile did not fail");
    } catch (const ProfileError &) {
        if (allUsable)
            Fail("a ranking failed over usable profiles");
    }
}

bool WellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // With namespace processing off, a prefix that was never declared is no error, so only
    // well-formedness in the narrower sense is tested.
    reader.setNamespaceProcessing(false);
    // atEnd is also true once the reader has met an error, so malformed input ends the loop and is
    // told apart by hasError.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return true;
    std::fprintf(stderr, "%s at line %lld, column %lld of:\n%s\n", qPrintable(reader.errorString()),
                 reader.lineNumber(), reader.columnNumber(), xml.constData());
    return false;
}

}  // namespace

// The quick look that lets a load skip the repair must never pass a tree that needs one.
void CheckQuickLook(const uint8_t *data, size_t size)
{
    // Only one direction is tested: the quick look may turn down a tree that needs no repair, but
    // what it passes is parsed and put through the real repair.
    if (!NeedsNoRepair(reinterpret_cast<const char *>(data), size))
        return;
    pugi::xml_document document;
    // parse_eol is taken out so that pugixml leaves carriage returns as they stand and RepairTree
    // sees them.
    if (!document.load_buffer(data, size, pugi::parse_default & ~pugi::parse_eol))
        return;
    const Repairs repairs = RepairTree(document.document_element());
    if (repairs.invalidBytes || repairs.unwritable || repairs.droppedNodes || !repairs.tooLarge.empty())
        Fail("the quick look passed a tree that needed a repair");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CheckQuickLook(data, size);
    LanguageDatabase database;
    if (database.loadXml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).outcome
        != LoadReport::Outcome::Loaded)
        return 0;
    Contents contents = Read(database);
    Use(database, contents);

    // A training merge, then what a save writes.
    QByteArray saved;
    if (database.languageCount() > 0) {
        try {
            database.mergeIntoStoredProfile(0, BuildFrequencyProfile({QStringLiteral("ab"), QString::fromUtf8("ř")}));
        } catch (const ProfileError &error) {
            // Usability was read before the merge. A profile that was already unusable may refuse
            // it, while a usable one may refuse only because adding the new counts overflows.
            if (contents.usable[0] && error.problem() != ProfileProblem::CountOverflow)
                Fail("a merge into a usable profile failed");
        }
        // A character the file cannot hold is refused, the document unchanged.
        saved = database.toXml();
        try {
            // U+0001 is not allowed in XML 1.0. The document was saved just before, after the
            // first merge, so the comparison below shows only what this refused merge did.
            database.mergeIntoStoredProfile(0, BuildFrequencyProfile({QString::fromUtf8("\x01ř")}));
            Fail("a merge of a character the file cannot hold was taken");
        } catch (const ProfileError &) {
        }
        // Read again because the first merge may have changed the counts; this is what the
        // reloaded database is compared with. With no languages, the contents read at the start
        // still hold.
        contents = Read(database);
        if (database.toXml() != saved)
            Fail("a refused merge changed the document");
    } else {
        saved = database.toXml();
    }
    if (!WellFormed(saved))
        Fail("the saved form is not well-formed XML");

    LanguageDatabase reloaded;
    const LoadReport report = reloaded.loadXml(saved);
    if (report.outcome != LoadReport::Outcome::Loaded)
        Fail("the saved form does not load");
    // The first load may have repaired the fuzzer's bytes, but what toXml wrote must need no
    // repair.
    if (report.repaired())
        Fail("the saved form held what a file cannot hold");
    if (Read(reloaded) != contents)
        Fail("the saved form reads back to other names or counts");
    // Saving must settle at once: loading the saved form and saving it again gives the same bytes,
    // not merely the same contents.
    if (reloaded.toXml() != saved)
        Fail("a second save differs from the first");
    return 0;
}
