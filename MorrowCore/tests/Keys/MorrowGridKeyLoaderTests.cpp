/*
 * Checks how foreign and primary keys travel from a loader to the grid. A reader supplied by the
 * test plays the database; its answer is put in the process-wide foreign key cache and reported
 * through the helper to the helper's delegate. The recording grid keeps what arrives, so the tests
 * can count reads against reports. The other half covers silence: a helper that is gone or a
 * reader without an answer must lead to no report.
 */
#include "Grid/MorrowResultSetViewControllerHelper.h"
#include "Grid/MorrowResultSetViewControllerHelperDelegate.h"
#include "Keys/MorrowForeignKeyCache.h"
#include "Keys/MorrowForeignKeyModel.h"
#include "Keys/MorrowGridKeyLoader.h"

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Details whose escaper the key cache can ask for (it needs keywords).
class KeyLoaderDBC : public ScriptedDBC {
public:
    QStringList sqlKeywords() const override { return {}; }
    static std::shared_ptr<KeyLoaderDBC> make()
    {
        auto dbc = std::make_shared<KeyLoaderDBC>();
        // A fresh identity per test keeps the process-wide cache apart.
        dbc->setConnectionId(QUuid::createUuid().toString());
        return dbc;
    }
};

// What the grid was told, and on which thread.
class KeyLoaderGrid : public MorrowResultSetViewControllerHelperDelegate {
public:
    void loadedPrimaryKeysForTablePath(const QStringList& tablePath, const QSet<QString>& primaryKeys) override
    {
        primaryPath = tablePath;
        // A later primary key report replaces the earlier one, whereas foreign keys pile up over
        // reports.
        primary = primaryKeys;
        // Once a call has come in on another thread the flag stays false, however many proper
        // calls follow.
        onMainThread = onMainThread && QBDispatch::isMainThread();
    }
    void loadedForeignKeys(const QList<std::shared_ptr<MorrowForeignKeyModel>>& foreignKeys) override
    {
        foreign.append(foreignKeys);
        // Raised after the list has grown, so a waiter that sees the count change also finds the
        // keys in place.
        ++foreignReports;
        onMainThread = onMainThread && QBDispatch::isMainThread();
    }

    // Still empty when no primary keys were reported, which the second test checks.
    QStringList primaryPath;
    QSet<QString> primary;
    QList<std::shared_ptr<MorrowForeignKeyModel>> foreign;
    std::atomic<int> foreignReports{0};
    std::atomic<bool> onMainThread{true};
};

// Keys without column mappings; the tests tell them apart by their target path.
std::shared_ptr<MorrowForeignKeyModel> keyTo(const QString& target)
{
    auto key = std::make_shared<MorrowForeignKeyModel>();
    key->setParentTablePath({QStringLiteral("orders")});
    key->setTargetTablePath({target});
    return key;
}

} // namespace

TEST(MorrowGridKeyLoader, ReadsOnceThenAnswersCopiesFromTheCache)
{
    const auto dbc = KeyLoaderDBC::make();
    const auto helper = std::make_shared<MorrowResultSetViewControllerHelper>(dbc);
    const auto grid = std::make_shared<KeyLoaderGrid>();
    helper->setDelegate(grid);
    // Atomic because the reader may run on a background thread while the test reads the count.
    std::atomic<int> reads{0};
    // Returns two keys, to customers and to the last part of the path asked for. For orders the
    // targets are customers and orders.
    const MorrowGridKeyLoader::ForeignKeyReader reader = [&](const std::shared_ptr<MorrowDBC>&, const QStringList& path) {
        ++reads;
        return std::optional(MorrowGridKeyLoader::ForeignKeys{keyTo(QStringLiteral("customers")), keyTo(path.last())});
    };

    // No connection details are passed here. They come from the helper, as the cache entry found
    // under dbc afterwards confirms.
    MorrowGridKeyLoader::loadForeignKeysInBackground(helper, {QStringLiteral("orders")}, reader);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return grid->foreignReports.load() == 1; }));
    EXPECT_EQ(grid->foreign.size(), 2);
    // The load runs in the background, but the delegate has to be called on the main thread.
    EXPECT_TRUE(grid->onMainThread.load());
    ASSERT_TRUE(MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc, {QStringLiteral("orders")}));

    // The second load comes from the cache, as copies of the cached models.
    MorrowGridKeyLoader::loadForeignKeys(helper, dbc, {QStringLiteral("orders")}, reader);
    // Still one read after two loads: the second did not reach the reader. Its report is checked
    // without waiting, so a load called from the main thread has reported by the time it returns.
    EXPECT_EQ(reads.load(), 1);
    // Two keys from each report, so index 2 is the first key of the second one.
    ASSERT_EQ(grid->foreign.size(), 4);
    const auto cached = *MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc, {QStringLiteral("orders")});
    // The cache hands out its own models. The loader passes copies on, so a change made by the
    // grid does not reach the cached keys.
    EXPECT_NE(grid->foreign[2].get(), cached[0].get());
    EXPECT_EQ(grid->foreign[2]->targetTablePath(), QStringList{QStringLiteral("customers")});

    MorrowGridKeyLoader::reportPrimaryKeys(helper, {QStringLiteral("orders")}, {QStringLiteral("id")});
    EXPECT_EQ(grid->primaryPath, QStringList{QStringLiteral("orders")});
    EXPECT_EQ(grid->primary, QSet<QString>{QStringLiteral("id")});
}

TEST(MorrowGridKeyLoader, NothingIsReportedForAReleasedHelperOrAMissingTable)
{
    const auto dbc = KeyLoaderDBC::make();
    const auto grid = std::make_shared<KeyLoaderGrid>();
    // The block below holds the strong reference, so this pointer has expired by the time the
    // loader gets it.
    std::weak_ptr<MorrowResultSetViewControllerHelper> released;
    {
        auto helper = std::make_shared<MorrowResultSetViewControllerHelper>(dbc);
        helper->setDelegate(grid);
        released = helper;
    }
    // Would deliver a key if its answer were used, so the silence is due to the expired helper and
    // not to a lack of keys.
    const auto reader = [](const std::shared_ptr<MorrowDBC>&, const QStringList&) {
        return std::optional(MorrowGridKeyLoader::ForeignKeys{keyTo(QStringLiteral("customers"))});
    };
    MorrowGridKeyLoader::loadForeignKeys(released, dbc, {QStringLiteral("orders")}, reader);
    MorrowGridKeyLoader::reportPrimaryKeys(released, {QStringLiteral("orders")}, {QStringLiteral("id")});

    const auto helper = std::make_shared<MorrowResultSetViewControllerHelper>(dbc);
    helper->setDelegate(grid);
    MorrowGridKeyLoader::loadForeignKeys(helper, dbc, {QStringLiteral("gone")},
                                         [](const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                                             // No value means that the reader has no answer for
                                             // the table, which differs from an empty list of
                                             // keys. It is neither reported nor cached.
                                             return std::optional<MorrowGridKeyLoader::ForeignKeys>();
                                         });
    // A report might be queued for the main thread. Running the event loop for a while gives it
    // the chance to arrive before the counts are checked.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(grid->foreignReports.load(), 0);
    EXPECT_TRUE(grid->primaryPath.isEmpty());
    EXPECT_FALSE(MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc, {QStringLiteral("gone")}));
}
