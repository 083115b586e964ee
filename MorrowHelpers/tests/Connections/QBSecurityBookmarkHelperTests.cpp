/*
 * Checks saving, loading and releasing file bookmarks that are kept in the user defaults. A save
 * stores the file's canonical path under a key made of a prefix and the path as given; a load
 * resolves that entry into a location object shared by callers. Reading data goes through the same
 * bookmark. The tests use real files in a temporary folder and also cover unsaved, invalid,
 * missing and replaced files.
 */
#include "Connections/QBBookmarkedURL.h"
#include "Connections/QBSecurityBookmarkHelper.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Each test's files live in a folder of its own, and their entries are removed afterwards.
class BookmarkTest : public ::testing::Test {
protected:
    // The defaults outlive the test, so its entries are removed by hand. Matching on the prefix
    // plus this folder's path leaves other entries alone.
    void TearDown() override
    {
        QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
        for (const QString& key : defaults.storedKeys()) {
            if (key.startsWith(QBSecurityBookmarkKeyPrefix + folder.path()))
                defaults.removeObjectForKey(key);
        }
    }

    // The file is closed when the QFile goes out of scope, so the content is written out before
    // the caller uses the URL.
    QUrl makeFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Deletes the folder and its files when the fixture is destroyed, which is after TearDown()
    // has used its path.
    QTemporaryDir folder;
};

} // namespace

TEST_F(BookmarkTest, ASavedBookmarkLoadsAsOneSharedLocation)
{
    const QUrl url = makeFile(QStringLiteral("db file.sqlite"), "SQLite format 3");
    QBError error;
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(url, &error)) << error.localizedDescription().toStdString();
    // The key uses the path as given but the value holds the canonical one; the two can differ
    // when a link is involved.
    EXPECT_EQ(QBUserDefaults::standardUserDefaults().dataForKey(QBSecurityBookmarkKeyPrefix + url.toLocalFile()),
              QFileInfo(url.toLocalFile()).canonicalFilePath().toUtf8());

    const std::shared_ptr<QBBookmarkedURL> first = QBSecurityBookmarkHelper::loadBookmarkForURL(url, &error);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->resolvedURL().toLocalFile(), QFileInfo(url.toLocalFile()).canonicalFilePath());
    // Loading by path and loading by URL lead to the same object, not just to equal ones.
    EXPECT_EQ(QBSecurityBookmarkHelper::loadSecurePath(url.toLocalFile()), first);

    // Loads racing on other threads get the same object too.
    std::vector<std::shared_ptr<QBBookmarkedURL>> loaded(4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < loaded.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. The vector already
        // has its full size, so each thread writes only its own slot and nothing is moved.
        threads.emplace_back(QThread::create([&, i] { loaded[i] = QBSecurityBookmarkHelper::loadBookmarkForURL(url); }));
        threads.back()->start();
    }
    // All threads must finish before the slots are read and before the QThread objects are
    // destroyed.
    for (auto& thread : threads)
        thread->wait();
    for (const auto& result : loaded)
        EXPECT_EQ(result, first);

    EXPECT_EQ(QBSecurityBookmarkHelper::dataForBookmarkURL(url, &error), QByteArray("SQLite format 3"));
    EXPECT_TRUE(QBSecurityBookmarkHelper::releaseURL(url));
    // Releasing an empty URL also reports success.
    EXPECT_TRUE(QBSecurityBookmarkHelper::releaseURL(QUrl()));
    // The test still holds the first object here, and a load after the release returns that one
    // again.
    EXPECT_EQ(QBSecurityBookmarkHelper::loadBookmarkForURL(url), first);
}

TEST_F(BookmarkTest, FailuresNameTheirCause)
{
    // The errors made by the helper share one form: a common domain start with a suffix for the
    // cause, and code 0.
    const auto expectError = [](const QBError& error, const char* suffix, const char* description) {
        EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench") + QString::fromLatin1(suffix));
        EXPECT_EQ(error.code(), 0);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(description));
    };
    const QUrl neverSaved = makeFile(QStringLiteral("never.sqlite"), "x");
    QBError error;
    EXPECT_FALSE(QBSecurityBookmarkHelper::loadBookmarkForURL(neverSaved, &error));
    expectError(error, ".noBookmarkForKey", "No bookmark stored for key.");
    // The error argument may be left out; the result is the same.
    EXPECT_FALSE(QBSecurityBookmarkHelper::loadBookmarkForURL(neverSaved));
    // For the same unsaved file, reading data reports an invalid bookmark, not the missing key
    // that loading reports.
    EXPECT_FALSE(QBSecurityBookmarkHelper::dataForBookmarkURL(neverSaved, &error));
    expectError(error, ".invalidBookmark", "Invalid bookmark or URL");

    EXPECT_FALSE(QBSecurityBookmarkHelper::saveBookmark(QUrl(), true, &error));
    expectError(error, ".invalidURL", "Invalid URL");
    EXPECT_FALSE(QBSecurityBookmarkHelper::loadBookmarkForURL(QUrl(), &error));
    expectError(error, ".invalidURL", "Invalid URL");
    EXPECT_FALSE(QBSecurityBookmarkHelper::loadSecurePath(QString()));

    // The platform's own errors pass through: a missing file, a web address.
    EXPECT_FALSE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone"))), &error));
    EXPECT_EQ(error.domain(), QStringLiteral("NSCocoaErrorDomain"));
    // A missing file gives 260 on saving, and a URL that isn't a local file gives 262.
    EXPECT_EQ(error.code(), 260);
    EXPECT_FALSE(QBSecurityBookmarkHelper::saveBookmark(QUrl(QStringLiteral("https://example.com/a.sqlite")), &error));
    EXPECT_EQ(error.code(), 262);
}

// Nothing loads the bookmark before the file is removed, so this load has to resolve the stored
// path itself. A file gone at this stage gives code 4, not the 260 seen when saving.
TEST_F(BookmarkTest, ResolvingChecksTheFileStillExists)
{
    const QUrl url = makeFile(QStringLiteral("removed.sqlite"), "x");
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(url));
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    QBError error;
    EXPECT_FALSE(QBSecurityBookmarkHelper::loadBookmarkForURL(url, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("NSCocoaErrorDomain"));
    EXPECT_EQ(error.code(), 4);
}

// Both saves use the link's path and so the same key, while the canonical path behind it changes
// from the first file to the second. Reading "second" shows that the stored value was replaced.
TEST_F(BookmarkTest, ASecondSaveReplacesTheFirst)
{
    const QUrl first = makeFile(QStringLiteral("first.sqlite"), "first");
    const QUrl second = makeFile(QStringLiteral("second.sqlite"), "second");
    const QString link = folder.filePath(QStringLiteral("current.sqlite"));
    ASSERT_TRUE(QFile::link(first.toLocalFile(), link));
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(link)));
    // Removes the link and not its target; QFile::link() fails if the name is still taken.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(second.toLocalFile(), link));
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(link), true));
    EXPECT_EQ(QBSecurityBookmarkHelper::dataForBookmarkURL(QUrl::fromLocalFile(link)), QByteArray("second"));
}
