/*
 * Checks the memory that a document's nodes and texts may be placed in, first directly through
 * take and then through a LanguageDatabase large enough to be of interest for it. A null result
 * from take means that the caller has to use the normal allocator. The database test compares a
 * loaded tree with one built in memory while both go through the same changes.
 */
#include "core/database/documentmemory.h"
#include "core/database/languagedatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace quendra {
namespace {

TEST(DocumentMemory, SmallDocumentsUseTheAllocator)
{
    DocumentMemory memory(1000);
    EXPECT_EQ(memory.take(64), nullptr);
}

TEST(DocumentMemory, LargeDocumentsTakeAlignedRoomThatDoesNotOverlap)
{
    DocumentMemory memory(size_t(2) << 20);
    char *first = static_cast<char *>(memory.take(100));
    // Blocks are not offered everywhere, so a null for the first piece skips the test. Once one
    // was given, the later ones must not be null.
    if (!first)
        GTEST_SKIP() << "no blocks here (another system, or a sanitizer's allocator)";
    char *second = static_cast<char *>(memory.take(100));
    // A piece larger than a block, such as a very long text.
    const size_t largeSize = size_t(32) << 20;
    char *large = static_cast<char *>(memory.take(largeSize));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(large, nullptr);
    for (char *room : {first, second, large})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % 16, 0u);
    // Both addresses are multiples of 16, so the real distance is at least 112, the next multiple
    // after 100.
    EXPECT_GE(second, first + 100);
    std::memset(first, 1, 100);
    std::memset(second, 2, 100);
    large[0] = 3;
    large[largeSize - 1] = 3;
    EXPECT_EQ(first[99], 1);
    EXPECT_EQ(second[0], 2);
    EXPECT_EQ(large[largeSize - 1], 3);
}

FrequencyProfile ManyNgrams(int count, int seed)
{
    FrequencyProfile profile;
    for (int i = 0; i < count; ++i) {
        // Steps of 7 give a different trigram for each i in the counts used here. With i = 5 and
        // seed 11, n is 46: the first letter is number 14 of its 32, followed by "b" and "a".
        const int n = i * 7 + seed;
        profile.entries.push_back(
            {QString(QChar(0x430 + n % 32)) + QChar('a' + n / 32 % 26) + QChar('a' + n / 832 % 26), 1 + n % 50});
        profile.corpusSize += profile.entries.back().value;
    }
    return profile;
}

// A database of some megabytes lives in blocks after its load: it changes,
// writes and goes away as one read into the allocator's memory does.
TEST(DocumentMemory, LargeDatabaseChangesAsOneInTheAllocatorsMemory)
{
    LanguageDatabase built;
    for (int language = 0; language < 8; ++language) {
        built.appendLanguage({QStringLiteral("l%1").arg(language), QStringLiteral("N%1").arg(language), "c", "e", "o"});
        built.mergeIntoStoredProfile(language, ManyNgrams(3000, language));
    }
    const QByteArray xml = built.toXml();
    ASSERT_GE(xml.size(), 1 << 20);

    {
        LanguageDatabase loaded;
        ASSERT_EQ(loaded.loadXml(xml).outcome, LoadReport::Outcome::Loaded);
        EXPECT_EQ(loaded.toXml(), xml);
        loaded.mergeIntoStoredProfile(2, ManyNgrams(5000, 11));
        built.mergeIntoStoredProfile(2, ManyNgrams(5000, 11));
        loaded.removeLanguage(0);
        built.removeLanguage(0);
        loaded.appendLanguage({QString(20000, QChar('x')), "n", "c", "e", "o"});
        built.appendLanguage({QString(20000, QChar('x')), "n", "c", "e", "o"});
        EXPECT_EQ(loaded.toXml(), built.toXml());
        EXPECT_EQ(loaded.storedProfile(1), built.storedProfile(1));
    }
    // Another large load after the first one's blocks went back.
    LanguageDatabase again;
    ASSERT_EQ(again.loadXml(built.toXml()).outcome, LoadReport::Outcome::Loaded);
    EXPECT_EQ(again.toXml(), built.toXml());
}

}  // namespace
}  // namespace quendra
