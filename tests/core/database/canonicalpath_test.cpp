/*
 * Checks that CanonicalPath leads names through folder links, file links, chained links and dots
 * to one path, before and after the file is created.
 */
#include "core/database/canonicalpath.h"

#include "shared/filebytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quendra {
namespace {

// Every name of one file, the file there or not yet, gives the same path.
TEST(CanonicalPath, EveryNameOfAFileIsOne)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The temporary folder may itself be reached through a link, so the expected path starts from
    // its canonical form.
    const QString real = QDir(work.path()).canonicalPath() + "/real";
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, work.filePath("folder-link")));
    // The target does not exist yet, so the link dangles during the first pass of the loop.
    ASSERT_TRUE(QFile::link(real + "/db.xml", work.filePath("file-link.xml")));
    ASSERT_TRUE(QFile::link(work.filePath("file-link.xml"), work.filePath("link-to-link.xml")));

    const QString names[] = {
        real + "/db.xml",
        work.filePath("folder-link/db.xml"),
        work.filePath("folder-link/../real/./db.xml"),
        work.filePath("file-link.xml"),
        work.filePath("link-to-link.xml"),
    };
    // The missing file has to come first, since the second pass creates it.
    for (bool exists : {false, true}) {
        if (exists)
            ASSERT_TRUE(WriteFile(real + "/db.xml", "<Languages/>"));
        for (const QString &name : names)
            EXPECT_EQ(CanonicalPath(name), real + "/db.xml") << name.toStdString() << (exists ? " (there)" : "");
    }
    // Neither the folder nor the file exists: the link is resolved and the remaining names are
    // kept.
    EXPECT_EQ(CanonicalPath(work.filePath("folder-link/new/deeper.xml")), real + "/new/deeper.xml");
}

}  // namespace
}  // namespace quendra
