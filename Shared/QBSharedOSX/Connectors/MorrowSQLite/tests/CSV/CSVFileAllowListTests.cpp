/*
 * Checks which CSV paths the process-wide allow list lets through, for folder grants, single-file
 * grants and links. The tests work in a temporary folder and grant through the fixture's helpers,
 * which remember each path so that TearDown can revoke it from the shared list. Without that, a
 * grant from one test would still be in force in the next.
 */
#include "CSV/CSVFileAllowList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CsvFileAllowListTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works on paths below an
    // invalid root.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }
    void TearDown() override
    {
        for (const QString& path : files)
            list().revokeFile(path);
        for (const QString& path : folders)
            list().revokeFolder(path);
    }

    static CSVFileAllowList& list() { return CSVFileAllowList::sharedInstance(); }
    QString path(const QString& relative) const { return root.filePath(relative); }
    // Creates missing parent folders first, so "work/deep/er/b.csv" can be written in one call.
    QString write(const QString& relative)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("a\n");
        return file;
    }
    void allowFolder(const QString& folder)
    {
        // Noted before the grant, so TearDown revokes it even if the test stops at a failed
        // assertion.
        folders << folder;
        list().allowFolder(folder);
    }
    void allowFile(const QString& file)
    {
        files << file;
        list().allowFile(file);
    }

    QTemporaryDir root;
    QStringList files;
    QStringList folders;
};

TEST_F(CsvFileAllowListTest, FolderGrantsItsTreeButNotItselfOrSiblingsWithTheSamePrefix)
{
    QDir().mkpath(path(QStringLiteral("work")));
    allowFolder(path(QStringLiteral("work")));

    EXPECT_TRUE(list().isAllowed(write(QStringLiteral("work/a.csv"))));
    EXPECT_TRUE(list().isAllowed(write(QStringLiteral("work/deep/er/b.csv"))));
    EXPECT_FALSE(list().isAllowed(path(QStringLiteral("work"))));
    // "workshop" begins with the same letters as "work", so a plain prefix comparison without the
    // separator would let this file through.
    EXPECT_FALSE(list().isAllowed(write(QStringLiteral("workshop/c.csv"))));
    EXPECT_FALSE(list().isAllowed(write(QStringLiteral("d.csv"))));
    // ".." is resolved before the comparison.
    EXPECT_FALSE(list().isAllowed(path(QStringLiteral("work/../d.csv"))));

    list().revokeFolder(path(QStringLiteral("work")));
    // The file was written above and still exists, so the refusal comes from the revoked grant
    // alone.
    EXPECT_FALSE(list().isAllowed(path(QStringLiteral("work/a.csv"))));
}

TEST_F(CsvFileAllowListTest, FileGrantIsExactAndSurvivesBeingNamedBeforeItExists)
{
    const QString chosen = path(QStringLiteral("copy.csv"));
    allowFile(chosen); // the copy is written after the user picked it
    write(QStringLiteral("copy.csv"));
    write(QStringLiteral("other.csv"));

    EXPECT_TRUE(list().isAllowed(chosen));
    EXPECT_TRUE(list().isAllowed(path(QStringLiteral("./copy.csv"))));
    EXPECT_FALSE(list().isAllowed(path(QStringLiteral("other.csv"))));
    EXPECT_FALSE(list().isAllowed(path(QStringLiteral("missing.csv"))));
}

TEST_F(CsvFileAllowListTest, LinkIsJudgedByTheFileItPointsTo)
{
    QDir().mkpath(path(QStringLiteral("work")));
    allowFolder(path(QStringLiteral("work")));
    // Lies beside the granted folder, while the link to it lies inside.
    const QString outside = write(QStringLiteral("secret.csv"));
    const QString link = path(QStringLiteral("work/link.csv"));
    ASSERT_TRUE(QFile::link(outside, link));

    EXPECT_FALSE(list().isAllowed(link));

    // And a granted file stays granted when reached through a link.
    allowFile(outside);
    EXPECT_TRUE(list().isAllowed(link));
}

} // namespace
