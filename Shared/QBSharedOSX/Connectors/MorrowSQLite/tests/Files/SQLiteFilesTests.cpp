/*
 * Checks the companion files that belong to a SQLite database, read access by URL, and change
 * detection on real files in a temporary folder. Presenters are looked up by database URL, so the
 * first two tests use different paths. The watcher test is one sequence: each check compares the
 * file with remembered stats, and each step builds on the state left by the one before.
 */
#include "Files/SQLiteFileCoordinator.h"
#include "Files/SQLiteFileWatcher.h"
#include "Files/SQLiteFileWatcherDelegate.h"
#include "Files/SQLiteRelatedItemPresenter.h"

#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class RecordingDelegate : public SQLiteFileWatcherDelegate {
public:
    void sqliteFileWatcherHasDetectedChange(SQLiteFileWatcher*, const QString& path) override { paths.append(path); }
    QStringList paths;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open leaves only this function; the calling test goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(SQLiteRelatedItemPresenter, CompanionsOfADatabase)
{
    const QUrl database = QUrl::fromLocalFile(QStringLiteral("/data/x.db"));
    SQLiteRelatedItemPresenter::addPresentersForURL(database);
    // Adding the same database twice must still give four companions, not eight.
    SQLiteRelatedItemPresenter::addPresentersForURL(database);
    QStringList companions;
    for (const auto& presenter : SQLiteRelatedItemPresenter::presentersForURL(database)) {
        EXPECT_EQ(presenter->primaryPresentedItemURL(), database);
        companions.append(presenter->presentedItemURL().toLocalFile());
    }
    EXPECT_EQ(companions, (QStringList{QStringLiteral("/data/x.db-wal"), QStringLiteral("/data/x.db-shm"),
                                       QStringLiteral("/data/x.db-journal"), QStringLiteral("/data/.x.db-conch")}));
    const SQLiteRelatedItemPresenter empty(QUrl(), QStringLiteral("."), QStringLiteral("-wal"));
    EXPECT_TRUE(empty.presentedItemURL().isEmpty());
    EXPECT_TRUE(empty.primaryPresentedItemURL().isEmpty());
}

TEST(SQLiteFileCoordinator, ReadAccessRunsTheBlockForLocalFiles)
{
    QUrl seen;
    EXPECT_TRUE(SQLiteFileCoordinator::readAccessURL(QUrl::fromLocalFile(QStringLiteral("/data/y.db")),
                                                     [&](const QUrl& url) { seen = url; }));
    EXPECT_EQ(seen, QUrl::fromLocalFile(QStringLiteral("/data/y.db")));
    // y.db was never added by hand, yet its four companions are there after the read access.
    EXPECT_EQ(SQLiteRelatedItemPresenter::presentersForURL(seen).size(), 4);
    QBError error;
    bool ran = false;
    // A URL that is not a local file is refused without running the block, and the reason goes
    // into the error.
    EXPECT_FALSE(SQLiteFileCoordinator::readAccessURL(QUrl(QStringLiteral("https://example.com/z.db")),
                                                      [&](const QUrl&) { ran = true; }, &error));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(error.isNull());
}

TEST(SQLiteFileWatcher, ReportsReplacedAndTouchedFilesUntilStatsAreUpdated)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("w.db"));
    writeFile(path, "one");
    writeFile(path + QStringLiteral("-wal"), "wal");
    SQLiteFileWatcher watcher(path);
    auto delegate = std::make_shared<RecordingDelegate>();
    watcher.setDelegate(delegate);

    watcher.checkForModifyOrDelete();
    EXPECT_TRUE(delegate->paths.isEmpty());

    // Deleting a companion is no change.
    QFile::remove(path + QStringLiteral("-wal"));
    watcher.checkForModifyOrDelete();
    EXPECT_TRUE(delegate->paths.isEmpty());

    // Replaced: a new file under the same name.
    const QString replacement = folder.filePath(QStringLiteral("other.db"));
    writeFile(replacement, "two");
    QFile::remove(path);
    QFile::rename(replacement, path);
    watcher.pauseWatching();
    // While paused, the check stays silent about the replaced file. The old stats are kept, so the
    // check after startWatching still finds the change.
    watcher.checkForModifyOrDelete();
    EXPECT_TRUE(delegate->paths.isEmpty());
    watcher.startWatching();
    watcher.checkForModifyOrDelete();
    // Checking does not take over the new stats, so two checks report the same replacement twice.
    watcher.checkForModifyOrDelete();
    EXPECT_EQ(delegate->paths, (QStringList{path, path}));

    watcher.updateStats();
    delegate->paths.clear();
    // The pause lets the file's modification time move on. The new content is also longer, 7 bytes
    // against 3.
    QThread::msleep(20);
    writeFile(path, "touched");
    watcher.checkForModifyOrDelete();
    EXPECT_EQ(delegate->paths, QStringList{path});
}
