/*
 * Covers how connection groups are read, repaired, saved and removed. The ConnectionGroupDocument
 * tests work on JSON and objects in memory, while the ConnectionGroupTest fixture runs the shared
 * MorrowConnectionGroupHelper against test stores. The helper is a single shared instance, so a
 * test that writes a document behind its back must call resetForStores before asking for groups
 * again. Tests then compare what groups() returns with the JSON text left in cloud storage, since
 * the two can differ until a save.
 */
#include "Connections/MorrowConnectionGroup.h"
#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowConnectionWindowListSection.h"
#include "LogCapture.h"
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include "TestRecentConnections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>

using namespace ConnectionsTest;

namespace {

// The smallest stored form of a group: no entries and no collapsed flag. The name is the id in
// upper case.
QJsonObject groupDictionary(const QString& id, qint64 sortOrder)
{
    return {{QStringLiteral("groupId"), id}, {QStringLiteral("groupName"), id.toUpper()}, {QStringLiteral("sortOrder"), sortOrder}};
}

// Keeps the order of the list, so a comparison checks the sorting as well as the numbers.
QList<quint64> sortOrders(const MorrowConnectionGroupList& groups)
{
    QList<quint64> orders;
    for (const MorrowConnectionGroupPointer& group : groups)
        orders << group->sortOrder();
    return orders;
}

QStringList groupIds(const MorrowConnectionGroupList& groups)
{
    QStringList ids;
    for (const MorrowConnectionGroupPointer& group : groups)
        ids << group->groupId();
    return ids;
}

} // namespace

TEST(ConnectionGroupDocument, SortOrdersAreRenumberedOnlyWhenTheySayNothing)
{
    const auto read = [](const QJsonArray& array) { return MorrowConnectionGroup::groupsFromJsonArray(array); };
    // Three equal orders give no sequence, so each group gets its index: 0, 1, 2.
    EXPECT_EQ(sortOrders(read({groupDictionary("a", 0), groupDictionary("b", 0), groupDictionary("c", 0)})),
              (QList<quint64>{0, 1, 2}));
    const MorrowConnectionGroupList withSamples =
        read({groupDictionary("a", 0), groupDictionary(QStringLiteral("sample-servers"), 0), groupDictionary("c", 0)});
    // The samples group gets 1000 instead of its index 1, yet still uses up that index: the group
    // after it gets 2, not 1.
    EXPECT_EQ(sortOrders(withSamples), (QList<quint64>{0, 1000, 2}));
    const MorrowConnectionGroupList two = read({groupDictionary("five", 5), groupDictionary("three", 3)});
    // Orders that differ are kept as stored, gap included, and decide the sequence: 3 comes before
    // 5 although it was read second.
    EXPECT_EQ(groupIds(two), (QStringList{QStringLiteral("three"), QStringLiteral("five")}));
    EXPECT_EQ(sortOrders(two), (QList<quint64>{3, 5}));
    // A single group keeps its 7: with nothing to clash with, there is no reason to renumber.
    EXPECT_EQ(sortOrders(read({groupDictionary("one", 7)})), QList<quint64>{7});

    QJsonObject collapsed = groupDictionary("x", 0);
    // The flag has to be a JSON boolean: a number, even a nonzero one such as 256, reads as not
    // collapsed.
    collapsed.insert(QStringLiteral("groupIsCollapsed"), 256);
    EXPECT_FALSE(read({collapsed}).first()->isCollapsed());
    collapsed.insert(QStringLiteral("groupIsCollapsed"), true);
    EXPECT_TRUE(read({collapsed}).first()->isCollapsed());
}

TEST(ConnectionGroupDocument, WritingAGroupKeepsUnknownKeysAndDropsDuplicateEntries)
{
    QJsonObject stored = groupDictionary(QStringLiteral("g"), 4);
    stored.insert(QStringLiteral("color"), QStringLiteral("blue"));
    // The stored entry for b carries a key the program does not know. It must survive even though
    // the new entry for b, added below, knows nothing of it.
    stored.insert(QStringLiteral("groupEntries"),
                  QJsonArray{QJsonObject{{QStringLiteral("connectionId"), QStringLiteral("b")},
                                         {QStringLiteral("sortOrder"), 0},
                                         {QStringLiteral("pinned"), true}}});
    const QJsonObject untouched = groupDictionary(QStringLiteral("other"), 9);

    auto group = std::make_shared<MorrowConnectionGroup>(QStringLiteral("g"), QStringLiteral("Renamed"), 1);
    // Connection a is added twice, with orders 1 and 2. The first wins: the written list has two
    // entries, b and then a with order 1.
    const QList<std::pair<QString, int>> added{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}, {QStringLiteral("a"), 2}};
    for (const auto& [id, order] : added) {
        MorrowConnectionGroupEntry entry;
        entry.setConnectionId(id);
        entry.setSortOrder(order);
        group->addGroupEntry(entry);
    }
    // Takes the changed groups and the stored array and merges them by group id. Unknown keys such
    // as color stay, known ones such as the name are replaced, and a stored group that is not
    // among the changed ones passes through unaltered.
    const QJsonArray written = MorrowConnectionGroup::jsonObjectForUpdatedGroups({group}, QJsonArray{stored, untouched});
    ASSERT_EQ(written.size(), 2);
    const QJsonObject dictionary = written.at(0).toObject();
    EXPECT_EQ(dictionary.value(QStringLiteral("color")), QStringLiteral("blue"));
    EXPECT_EQ(dictionary.value(QStringLiteral("groupName")), QStringLiteral("Renamed"));
    const QJsonArray entries = dictionary.value(QStringLiteral("groupEntries")).toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("connectionId")), QStringLiteral("b"));
    EXPECT_TRUE(entries.at(0).toObject().value(QStringLiteral("pinned")).toBool());
    EXPECT_EQ(entries.at(1).toObject().value(QStringLiteral("sortOrder")), 1);
    EXPECT_EQ(written.at(1).toObject(), untouched);
}

TEST(ConnectionGroupDocument, SectionsCopyTheirEntryList)
{
    MorrowConnectionWindowListSection section(QStringLiteral("s"), QString(), false, true);
    EXPECT_EQ(section.sectionTitle(), QStringLiteral(""));
    // entries() gives access to the section's own list, so appending changes the section itself.
    // If the copy shared that list, the second append would leave two entries here instead of one.
    section.entries().append(1);
    const auto copy = section.copy();
    copy->entries().append(2);
    EXPECT_EQ(section.entries().size(), 1);
    EXPECT_TRUE(copy->isCollapsed());
}

class ConnectionGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        // Created only once the requirement above is met. Google Test calls TearDown even when
        // SetUp ends early, and resetting an empty pointer does nothing.
        stores = std::make_unique<TestStores>();
    }
    void TearDown() override { stores.reset(); }

    MorrowConnectionGroupHelper& helper() { return MorrowConnectionGroupHelper::sharedInstance(); }
    QString storedDocument() { return stores->stores().cloudStorage.stringForKey(MorrowConnectionGroupHelper::connectionGroupsKey()); }
    // Plants a document as if another program or machine had written it, then makes the helper
    // forget what it had read; without the reset, groups() could answer from its earlier state.
    void store(const QJsonObject& document)
    {
        const QString text = QString::fromUtf8(QJsonDocument(document).toJson());
        // A failed ASSERT leaves only this helper function, not the test that called it, so the
        // test goes on with the document not planted and the failure recorded.
        ASSERT_TRUE(stores->stores().cloudStorage.setString(text, MorrowConnectionGroupHelper::connectionGroupsKey()));
        helper().resetForStores();
    }
    void save(const QString& host, const QString& id = QString())
    {
        ASSERT_TRUE(MorrowConnectionPersistance::sharedInstance().saveConnection(makeConnection(QStringLiteral("MySQLRecentConnection"), host, id), nullptr));
    }

    LogCapture log;
    std::unique_ptr<TestStores> stores;
};

TEST_F(ConnectionGroupTest, AFreshDocumentHoldsEveryConnectionInMyConnectionsAndTheSamples)
{
    save(QStringLiteral("beta"), QStringLiteral("B"));
    save(QStringLiteral("alpha"), QStringLiteral("A"));
    const MorrowConnectionGroupList groups = helper().groups();
    ASSERT_EQ(groupIds(groups), (QStringList{QStringLiteral("my-connections"), QStringLiteral("sample-servers")}));
    EXPECT_EQ(groups[0]->groupName(), QStringLiteral("My connections"));
    ASSERT_EQ(groups[0]->groupEntries().size(), 2);
    // Saved second but listed first: alpha comes before beta, so the entries do not follow the
    // order of saving. They are numbered from 0, which gives the second entry order 1.
    EXPECT_EQ(groups[0]->groupEntries()[0].connectionId(), QStringLiteral("A"));
    EXPECT_EQ(groups[0]->groupEntries()[1].sortOrder(), 1u);
    EXPECT_EQ(groups[1]->groupName(), QStringLiteral("Sample connections"));
    // A high order that puts the samples behind groups with lower numbers.
    EXPECT_EQ(groups[1]->sortOrder(), 65535u);
    // Shown, not saved, until the first change.
    EXPECT_TRUE(storedDocument().isEmpty());
}

TEST_F(ConnectionGroupTest, SavesKeepUnknownKeysAndOneModificationPerProduct)
{
    QJsonObject custom = groupDictionary(QStringLiteral("custom"), 0);
    custom.insert(QStringLiteral("icon"), QStringLiteral("star"));
    // Three things the program did not write and must carry through a save: an unknown key in a
    // group, another product's modification record and an unknown key at the top level.
    store({{QStringLiteral("groups"), QJsonArray{custom}},
           {QStringLiteral("modifications"),
            QJsonArray{QJsonObject{{QStringLiteral("modifiedByProductId"), QStringLiteral("other.app")},
                                   {QStringLiteral("modifiedDate"), QStringLiteral("2020-01-01 00:00:00")}}}},
           {QStringLiteral("futureKey"), 42}});
    // The built-in groups are missing: added and saved at once.
    const MorrowConnectionGroupList groups = helper().groups();
    EXPECT_TRUE(groupIds(groups).contains(QStringLiteral("sample-servers")));
    // A document that lacks the samples group gets it back, but one that lacks "My connections"
    // does not. The end of this test builds on that.
    EXPECT_FALSE(groupIds(groups).contains(QStringLiteral("my-connections")));

    ASSERT_TRUE(helper().updateGroups(groups));
    const QJsonObject document = QJsonDocument::fromJson(storedDocument().toUtf8()).object();
    EXPECT_EQ(document.value(QStringLiteral("futureKey")), 42);
    EXPECT_EQ(document.value(QStringLiteral("groups")).toArray().at(0).toObject().value(QStringLiteral("icon")), QStringLiteral("star"));
    const QJsonArray modifications = document.value(QStringLiteral("modifications")).toArray();
    // The other product's record stays first, and this application has exactly one of its own
    // beside it.
    ASSERT_EQ(modifications.size(), 2);
    EXPECT_EQ(modifications.at(1).toObject().value(QStringLiteral("modifiedByProductId")), QBApplicationIdentifier);
    // The document is kept in two places, cloud storage and user defaults, and a save must leave
    // the same text in both.
    EXPECT_EQ(stores->userDefaults().stringForKey(MorrowConnectionGroupHelper::connectionGroupsKey()), storedDocument());

    // Without "My connections", a new connection stays in no group.
    save(QStringLiteral("loose"), QStringLiteral("L"));
    // Saving a connection neither brings "My connections" back nor puts the connection into some
    // other group.
    EXPECT_FALSE(helper().groupForConnectionId(QStringLiteral("L")));
    EXPECT_FALSE(groupIds(helper().groups()).contains(QStringLiteral("my-connections")));
}

TEST_F(ConnectionGroupTest, FixesRemovalsAndSwaps)
{
    auto unnamed = std::make_shared<MorrowConnectionGroup>(QString(), QString(), 0);
    auto second = std::make_shared<MorrowConnectionGroup>(QStringLiteral("second"), QStringLiteral("Second"), 1);
    ASSERT_TRUE(helper().updateGroups({unnamed, second}));
    // updateGroups repairs the objects it is given, not copies: the caller's pointer now has a
    // default name and a generated id of 36 upper-case characters. The swap below needs that id.
    EXPECT_EQ(unnamed->groupName(), QStringLiteral("Untitled Group"));
    EXPECT_EQ(unnamed->groupId().size(), 36);
    EXPECT_EQ(unnamed->groupId(), unnamed->groupId().toUpper());

    // Swapping a group with itself is refused with false instead of counting as a successful
    // change.
    EXPECT_FALSE(helper().swapConnectionGroupPositions(QStringLiteral("second"), QStringLiteral("second")));
    ASSERT_TRUE(helper().swapConnectionGroupPositions(unnamed->groupId(), QStringLiteral("second")));
    const QJsonArray stored = QJsonDocument::fromJson(storedDocument().toUtf8()).object().value(QStringLiteral("groups")).toArray();
    // The swap exchanges the order numbers and leaves the array as it was: the second element now
    // has order 0. Readers must therefore sort by sortOrder and not trust the array position.
    EXPECT_EQ(stored.at(1).toObject().value(QStringLiteral("sortOrder")), 0);

    helper().removeGroups({second});
    EXPECT_FALSE(groupIds(helper().groups()).contains(QStringLiteral("second")));
    // The removed id is remembered apart from the document, which is what lets the next step
    // filter the group out of a document that still contains it.
    EXPECT_TRUE(MorrowConnectionGroupHelper::removedGroups().contains(QStringLiteral("second")));
    // A document that still holds the removed group (another machine's) does not bring it back.
    store({{QStringLiteral("groups"), QJsonArray{groupDictionary(QStringLiteral("second"), 0)}}});
    EXPECT_FALSE(groupIds(helper().groups()).contains(QStringLiteral("second")));
}

TEST_F(ConnectionGroupTest, AnUnparsableDocumentIsKeptAside)
{
    const QString broken = QStringLiteral("{\"groups\": [ broken");
    // Written directly instead of through store(), which takes a JSON object and so cannot produce
    // broken text. The reset that store() would do therefore has to follow by hand.
    ASSERT_TRUE(stores->stores().cloudStorage.setString(broken, MorrowConnectionGroupHelper::connectionGroupsKey()));
    helper().resetForStores();
    save(QStringLiteral("h"), QStringLiteral("H"));
    const MorrowConnectionGroupList groups = helper().groups();
    // The first read after the damage gives only "My connections"; the samples group joins on the
    // next read, checked at the end of the test.
    EXPECT_EQ(groupIds(groups), QStringList{QStringLiteral("my-connections")});
    // The broken text is kept word for word under a key of its own before a valid document takes
    // its place, so the user's data is not lost.
    EXPECT_EQ(stores->stores().cloudStorage.stringForKey(MorrowConnectionGroupHelper::unparsableConnectionGroupsKey()), broken);
    EXPECT_TRUE(QJsonDocument::fromJson(storedDocument().toUtf8()).isObject());
    EXPECT_EQ(groupIds(helper().groups()), (QStringList{QStringLiteral("my-connections"), QStringLiteral("sample-servers")}));
}

// Group saves ask for the change stamp; a burst writes it once, after the quiet time.
TEST_F(ConnectionGroupTest, ABurstOfSavesWritesTheChangeStampOnce)
{
    // Declared before the observation and so destroyed after it, since the callback writes to this
    // counter through a reference.
    std::atomic<int> stamps{0};
    QBNotificationObservation observation(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(QBUserDefaultsDidChangeNotification, [&](const QBNotification& notification) {
            // Only this test's stores: an earlier test's stamp may still land
            // in the stores it left behind.
            const QString key = QStringLiteral("lastConnectionSaved");
            // The notification reports changes to other defaults too, so the key is compared
            // first. Requiring a stamp in this test's own stores then keeps out a late one meant
            // for another test's stores.
            if (notification.userInfo.value(QStringLiteral("key")) == key && !stores->userDefaults().stringForKey(key).isEmpty())
                ++stamps;
        }));
    // The loop index becomes the group's sort order, so each save differs from the one before it.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(helper().updateGroups({std::make_shared<MorrowConnectionGroup>(QStringLiteral("g"), QStringLiteral("G"), i)}));
    // No stamp may appear in the first second and a half after the burst. Events must be pumped
    // rather than slept through, or work waiting on the event loop could not run and the check
    // would prove nothing.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    EXPECT_EQ(stamps.load(), 0);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return stamps.load() > 0; }, std::chrono::seconds(20)));
    // Waits a little longer after the first stamp, so that a second one from the same burst would
    // still be counted.
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(stamps.load(), 1);
    EXPECT_FALSE(stores->userDefaults().stringForKey(QStringLiteral("lastConnectionSaved")).isEmpty());
    // The stamp has to reach the key-value store as well as the user defaults.
    EXPECT_FALSE(stores->keyValueStore().stringForKey(QStringLiteral("lastConnectionSaved")).isEmpty());
}
