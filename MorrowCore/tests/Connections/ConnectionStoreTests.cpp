/*
 * Exercises how lists of recent connections are merged, saved, reloaded, duplicated and removed.
 * Most tests build a fresh TestStores, drive the shared persistance object, and then look at the
 * raw cloud and local texts beneath it, or write those texts directly and see what the persistance
 * makes of them. Each connection class has its own list, kept as JSON text under one key in both
 * copies. The persistance caches the merged list, so a test that writes to the stores after a read
 * has to ask for a reload, or use a path that reads afresh, before it can see the change.
 */
#include "Connections/MorrowConnectionGroup.h"
#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowLoadedClasses.h"
#include "Connections/MorrowRecentConnectionFilesystemStore.h"
#include "Connections/MorrowRecentConnectionKeychainStore.h"
#include "Connections/MorrowSiriIntentHelper.h"
#include "History/MorrowQueryHistoryHelper.h"
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include "Client/MorrowDBC.h"
#include "LogCapture.h"
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include "TestRecentConnections.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSize>
#include <QUuid>

#include <gtest/gtest.h>

using namespace ConnectionsTest;

namespace {

// Makes a connection with a chosen date, because the date decides which copy wins a merge and
// where an entry sorts. Small numbers such as 10 and 12 are enough: only their order matters.
std::shared_ptr<TestRecentConnection> dated(const QString& className, const QString& id, qint64 seconds,
                                            const QString& host = QStringLiteral("h"))
{
    // makeConnection takes the host before the identifier, the reverse of the order used here.
    auto connection = makeConnection(className, host, id);
    connection->setConnectionDate(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    return connection;
}

// Keeps the list's order and the letter case of each identifier, so one comparison checks the
// sorting and also which of "A" and "a" won.
QStringList identifiers(const SQLRecentConnectionList& connections)
{
    QStringList ids;
    for (const SQLRecentConnectionPointer& connection : connections)
        ids << connection->connectionId();
    return ids;
}

// The result is dereferenced without a check, so pass only lists that can be turned into JSON.
QString jsonOf(const SQLRecentConnectionList& connections)
{
    return *SQLRecentConnection::connectionsToJSON(connections);
}

const QString kMySQL = QStringLiteral("MySQLRecentConnection");
const QString kPostgres = QStringLiteral("PostgresRecentConnection");
// A list's key is its class name with an "s" added. The cloud copy and the local copy use the same
// key.
const QString kMySQLList = QStringLiteral("MySQLRecentConnections");
const QString kPostgresList = QStringLiteral("PostgresRecentConnections");

} // namespace

// The first argument is the cloud list and the second the local one. Identifiers match whatever
// their letter case: "a" dated 12 replaces "A" dated 10 in its place, "B" stays, and "C", known
// only locally, follows at the end.
TEST(ConnectionMerge, NewerLocalEntriesWinAndUnmatchedOnesAreKept)
{
    // No fixture is used here, so the test registers the connection classes itself.
    registerTestClasses();
    using Store = MorrowRecentConnectionKeychainStore;
    const SQLRecentConnectionList merged = Store::mergeConnections(
        {dated(kMySQL, QStringLiteral("A"), 10), dated(kMySQL, QStringLiteral("B"), 5)},
        {dated(kMySQL, QStringLiteral("a"), 12), dated(kMySQL, QStringLiteral("C"), 3)});
    EXPECT_EQ(identifiers(merged), (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C")}));

    // On equal dates, here 7 and 7, the cloud entry wins. The pointers are compared, so an equal
    // copy would not pass.
    const auto cloud = dated(kMySQL, QStringLiteral("X"), 7);
    EXPECT_EQ(Store::mergeConnections({cloud}, {dated(kMySQL, QStringLiteral("x"), 7)}).first(), cloud);
    // Merging matches entries across the two lists only. Two local entries that share the
    // identifier "X" both remain, even with different dates.
    EXPECT_EQ(Store::mergeConnections({}, {dated(kMySQL, QStringLiteral("X"), 1), dated(kMySQL, QStringLiteral("X"), 2)}).size(), 2);
}

// Gives each test its own stores, while the persistance it talks to is one object shared by the
// whole process.
class ConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        stores = std::make_unique<TestStores>();
    }
    // GoogleTest runs this even if SetUp ended early; resetting an empty pointer does nothing, so
    // that case needs no check.
    void TearDown() override { stores.reset(); }

    MorrowConnectionPersistance& persistance() { return MorrowConnectionPersistance::sharedInstance(); }
    // These two read the stored text itself and so bypass the cached list. They show what a save
    // really wrote, not what the persistance remembers.
    QString cloudText(const QString& key) { return stores->stores().cloudStorage.stringForKey(key); }
    QString localText(const QString& key) { return stores->stores().localString(key); }

    // Declared before the stores, so it is built first and destroyed last and is still there while
    // the stores are taken down.
    LogCapture log;
    std::unique_ptr<TestStores> stores;
};

// Expected order by date: "a" 12 (it beats "A" 10), "P" 11, "B" 5, "C" 3. The two entries that
// must not appear have the newest dates, 99 and 50, so they would head the list if they slipped
// through.
TEST_F(ConnectionStoreTest, AllConnectionsMergeCopiesHideRemovedOnesAndSortNewestFirst)
{
    const MorrowConnectionStores where = stores->stores();
    ASSERT_TRUE(where.cloudStorage.setString(jsonOf({dated(kMySQL, QStringLiteral("A"), 10), dated(kMySQL, QStringLiteral("B"), 5),
                                                     dated(kMySQL, QStringLiteral("GONE"), 50)}),
                                             kMySQLList));
    // An entry with no identifier is left out of the result, although it is the newest of all.
    auto withoutId = dated(kMySQL, QStringLiteral("none"), 99);
    withoutId->setConnectionId(QString());
    ASSERT_TRUE(where.setLocalString(jsonOf({dated(kMySQL, QStringLiteral("a"), 12), dated(kMySQL, QStringLiteral("C"), 3),
                                             withoutId}),
                                     kMySQLList));
    // This list has a cloud copy only; "P" must still appear, sorted among the entries of the
    // other class.
    ASSERT_TRUE(where.cloudStorage.setString(jsonOf({dated(kPostgres, QStringLiteral("P"), 11)}), kPostgresList));
    // The entry stays in the cloud text. Only the record of removed identifiers hides it.
    ASSERT_TRUE(where.removedConnections->addRemovedConnectionId(QStringLiteral("GONE")));

    int posted = 0;
    // A post with an object adds 100 and one without adds 1, so a total of 1 proves a single post
    // that carried no object. The observation is declared after the counter its callback refers
    // to, so it goes away first.
    QBNotificationObservation observation(QBNotificationCenter::defaultCenter(),
                                          QBNotificationCenter::defaultCenter().addObserver(
                                              MorrowConnectionPersistance::connectionHasChangedNotificationName(),
                                              [&](const QBNotification& notification) { posted += notification.object.isValid() ? 100 : 1; }));
    // The first read loads both copies of both lists, posts the change once and clears the reload
    // mark.
    const SQLRecentConnectionList all = persistance().recentConnections();
    EXPECT_EQ(identifiers(all), (QStringList{QStringLiteral("a"), QStringLiteral("P"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(persistance().needsReload());
    // Cached: the same objects until something marks the list.
    EXPECT_EQ(persistance().recentConnections().first(), all.first());
    // Still 1: a read answered from the cache posts nothing.
    EXPECT_EQ(posted, 1);

    // Lookup by identifier respects letter case, unlike merging: "P" is found and "p" is not.
    EXPECT_TRUE(persistance().recentConnectionForId(QStringLiteral("P")));
    EXPECT_FALSE(persistance().recentConnectionForId(QStringLiteral("p")));
}

// Follows one connection through a first save, a second save and an update under a differently
// cased identifier. Only saves of a connection that is already known announce it by its
// identifier.
TEST_F(ConnectionStoreTest, SavingWritesBothCopiesAndAnnouncesChangesOfExistingConnections)
{
    // The blanks and the line break around the host are deliberate: the stored text must hold it
    // trimmed.
    auto connection = makeConnection(kMySQL, QStringLiteral(" db.one \n"));
    connection->setRememberPassword(true);
    connection->setPassword(QStringLiteral("pw-in-keychain"));
    QStringList posted;
    QBNotificationObservation observation(QBNotificationCenter::defaultCenter(),
                                          QBNotificationCenter::defaultCenter().addObserver(
                                              MorrowConnectionPersistance::connectionHasChangedNotificationName(),
                                              [&](const QBNotification& notification) {
                                                  // Reloads post without an object; saves of existing connections with one.
                                                  if (notification.object.isValid())
                                                      posted << notification.object.toString();
                                              }));
    QBError error;
    ASSERT_TRUE(persistance().saveConnection(connection, nullptr, &error)) << error.localizedDescription().toStdString();
    // The first save adds a new connection, so no post with an object is expected.
    EXPECT_TRUE(posted.isEmpty());
    // Both copies must hold the very same text, including the remembered password.
    const QString cloud = cloudText(kMySQLList);
    EXPECT_EQ(cloud, localText(kMySQLList));
    EXPECT_TRUE(cloud.contains(QStringLiteral("pw-in-keychain")));
    // The quotes are part of the search, so a host stored with its surrounding blanks would not
    // match.
    EXPECT_TRUE(cloud.contains(QStringLiteral("\"db.one\"")));

    // The same identifier in another letter case updates the entry in place.
    auto changed = std::dynamic_pointer_cast<TestRecentConnection>(connection->copy());
    changed->setConnectionId(connection->connectionId().toLower());
    changed->setAlias(QStringLiteral("Renamed"));
    // Loads the list so that the connection is in it when it is saved again; that second save
    // posts its identifier exactly once.
    persistance().recentConnections();
    ASSERT_TRUE(persistance().saveConnection(connection, nullptr));
    EXPECT_EQ(posted, QStringList{connection->connectionId()});
    ASSERT_TRUE(SQLRecentConnection::updateRecentConnection(changed));
    const SQLRecentConnectionList all = persistance().recentConnections();
    // Still one entry: it has taken the new alias but keeps the identifier as first saved, not the
    // lower-case one of the update.
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first()->alias(), QStringLiteral("Renamed"));
    EXPECT_EQ(all.first()->connectionId(), connection->connectionId());
}

// A connection that cannot be written as JSON must fail the save before either copy is touched, or
// the entries already stored would be at risk.
TEST_F(ConnectionStoreTest, AFailedSerialisationWritesNothing)
{
    auto kept = makeConnection(kMySQL, QStringLiteral("kept"));
    ASSERT_TRUE(persistance().saveConnection(kept, nullptr));
    const QString before = cloudText(kMySQLList);

    auto broken = makeConnection(kMySQL, QStringLiteral("broken"));
    // A QSize has no JSON counterpart, so this parameter makes the serialisation fail.
    broken->setConnectionSessionParameters({{QStringLiteral("size"), QSize(1, 2)}});
    QBError error;
    EXPECT_FALSE(persistance().saveConnection(broken, nullptr, &error));
    // The failure reaches both the caller's error and the log, and both copies still equal the
    // text taken before the attempt.
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("connectionsToJSON error: ")));
    EXPECT_EQ(cloudText(kMySQLList), before);
    EXPECT_EQ(localText(kMySQLList), before);
}

// Text in a format that cannot be read counts as an empty list when loading, but is not lost: the
// next save first moves it to a key of its own.
TEST_F(ConnectionStoreTest, AKeyedArchiveIsAnUnsupportedFormatAndIsKeptAsideOnTheNextSave)
{
    // Eight characters and three raw bytes make the 11 given as length. Base64 then turns them
    // into text that can be stored as a string.
    const QString archive = QString::fromLatin1(QByteArray("bplist00\xd4\x01\x02", 11).toBase64());
    ASSERT_TRUE(stores->stores().setLocalString(archive, kMySQLList));
    const MorrowRecentConnectionClass mysql = *MorrowLoadedClasses::recentConnectionClassNamed(kMySQL);
    QBError error;
    // Decoding directly reports the reason, whereas loading the same text below just yields an
    // empty list.
    EXPECT_FALSE(MorrowRecentConnectionKeychainStore::unarchiveConnectionsString(archive, mysql, &error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Unsupported stored format")));
    EXPECT_TRUE(MorrowRecentConnectionKeychainStore::loadRecentConnectionsFromLocalKeychain(kMySQLList, mysql).isEmpty());

    ASSERT_TRUE(persistance().saveConnection(makeConnection(kMySQL, QStringLiteral("new")), nullptr));
    // The old text now lies unchanged under "MySQLRecentConnections.unreadable", while the normal
    // key holds a readable list with the one new connection.
    EXPECT_EQ(stores->stores().localString(kMySQLList + QStringLiteral(".unreadable")), archive);
    EXPECT_EQ(persistance().recentConnections().size(), 1);
}

// Removal has three effects that are checked in turn: the entry leaves the list, its query history
// file is deleted, and its identifier is recorded so that a copy turning up later stays hidden.
TEST_F(ConnectionStoreTest, RemovedConnectionsStayHiddenAndTakeTheirHistory)
{
    auto connection = makeConnection(kPostgres, QStringLiteral("pg"));
    ASSERT_TRUE(persistance().saveConnection(connection, nullptr));
    // Keeps the list as it was before the removal, to be put back further down as if another
    // machine had written it.
    const QString stored = cloudText(kPostgresList);
    persistance().recentConnections();
    auto& history = MorrowQueryHistoryHelper::sharedInstance();
    history.addQueryToHistory(QStringLiteral("select 1"), QString(), connection->connectionId());
    const QString historyFile = history.cacheURLForConnection(connection->connectionId());
    // Makes sure there is a history file at all; otherwise its absence after the removal would
    // prove nothing.
    ASSERT_TRUE(QFile::exists(historyFile));

    // The switched-off folder store adds no error to a successful removal.
    QBError error;
    EXPECT_TRUE(persistance().removeConnection(connection, &error));
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_FALSE(log.hasMessageContaining(QStringLiteral("from the file system")));
    EXPECT_FALSE(QFile::exists(historyFile));
    // This record is what keeps the connection hidden when its entry comes back from the cloud.
    EXPECT_TRUE(stores->stores().removedConnections->removedConnectionIds().contains(connection->connectionId()));
    EXPECT_TRUE(persistance().recentConnections().isEmpty());

    // Another machine's copies still hold it: it stays hidden.
    ASSERT_TRUE(stores->stores().cloudStorage.setString(stored, kPostgresList));
    // Writing to the cloud storage directly does not mark the cache. Without this call the empty
    // cached list would satisfy the next check and the restored entry would never be read.
    persistance().setConnectionsNeedsReload(true);
    EXPECT_TRUE(persistance().recentConnections().isEmpty());
    // An unknown identifier makes the removal return false and log a warning.
    EXPECT_FALSE(MorrowRecentConnectionKeychainStore::removeConnectionById(QStringLiteral("unknown")));
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("Warning - failed to find connection and is unable to remove.")));

    QBError folderError;
    // Asked directly, the folder store does report an unknown identifier, with code 404. The
    // removal through the persistance above had to succeed without passing such an error on.
    EXPECT_FALSE(MorrowRecentConnectionFilesystemStore::sharedInstance().removeConnectionById(QStringLiteral("x"), &folderError));
    EXPECT_EQ(folderError.code(), 404);
    EXPECT_EQ(folderError.localizedDescription(), QStringLiteral("Connection not found."));

    // Removing every connection takes every history too.
    auto first = makeConnection(kMySQL, QStringLiteral("one"));
    // A different class from the first, so the removal has to cover more than one list.
    auto second = makeConnection(kPostgres, QStringLiteral("two"));
    for (const auto& each : {first, second}) {
        ASSERT_TRUE(persistance().saveConnection(each, nullptr));
        history.addQueryToHistory(QStringLiteral("select 2"), QString(), each->connectionId());
    }
    persistance().removeAllConnections();
    for (const auto& each : {first, second})
        EXPECT_FALSE(QFile::exists(history.cacheURLForConnection(each->connectionId())));
}

// A connection identifier read from the folder tree names one folder inside
// its group's folder, whatever characters it holds.
TEST_F(ConnectionStoreTest, FolderStoreRemovesOnlyInsideItsTree)
{
    // The folders are laid out so that the identifier, used as a raw path, would lead out of the
    // root to a folder beside it. That folder must survive the removal.
    auto& folderStore = MorrowRecentConnectionFilesystemStore::sharedInstance();
    const QString root = folderStore.rootDirectoryForConnections();
    ASSERT_FALSE(root.isEmpty());
    // A random name keeps the folder from clashing with one left by another run.
    const QString victimName = QStringLiteral("victim-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The path climbs one level, so the folder is a sibling of the root; cleanPath resolves the
    // "..".
    const QString victim = QDir::cleanPath(QDir(root).filePath(QStringLiteral("../") + victimName + QStringLiteral(".conn")));
    ASSERT_TRUE(QDir().mkpath(victim));
    // The witness: if the folder were removed with its contents, this file would be gone.
    QFile keep(QDir(victim).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    // Taken as a path from root/Team, "../../" climbs to the root's parent, and with ".conn" added
    // it would name exactly the victim folder.
    const QString hostileId = QStringLiteral("../../") + victimName;
    auto connection = makeConnection(kMySQL, QStringLiteral("h"), hostileId);
    connection->setAlias(QString());
    const QString groupFolder = QDir(root).filePath(QStringLiteral("Team"));
    // The folder's name has nothing to do with the identifier. The identifier stands only in the
    // JSON inside, which is where the store has to find it.
    const QString stored = QDir(groupFolder).filePath(QStringLiteral("stored.conn"));
    ASSERT_TRUE(QDir().mkpath(stored));
    QFile json(QDir(stored).filePath(QStringLiteral("connection.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument::fromVariant(connection->dictionaryRepresention()).toJson());
    json.close();
    // The group carries the folder's name, "Team", and has an entry for the identifier, which ties
    // the connection to that folder.
    auto team = std::make_shared<MorrowConnectionGroup>(QStringLiteral("team"), QStringLiteral("Team"), 1);
    MorrowConnectionGroupEntry entry;
    entry.setConnectionId(hostileId);
    team->addGroupEntry(entry);
    ASSERT_TRUE(MorrowConnectionGroupHelper::sharedInstance().updateGroups({team}));

    // Found in the tree; its folder is looked for under its escaped name only.
    QBError error;
    // The return value is left unchecked on purpose: the test asks only that the identifier was
    // found, so not code 404, and that the witness file is still there.
    folderStore.removeConnectionById(hostileId, &error);
    EXPECT_NE(error.code(), 404) << error.localizedDescription().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(victim).filePath(QStringLiteral("keep.txt"))));
    // Both folders were made by hand, so they are removed by hand.
    QDir(victim).removeRecursively();
    QDir(groupFolder).removeRecursively();
}

// Saved as "ABC" and removed as "abc": removal ignores letter case, although recentConnectionForId
// does not.
TEST_F(ConnectionStoreTest, RemovalByIdentifierIgnoresCaseInTheConnectorsList)
{
    const MorrowRecentConnectionClass mysql = *MorrowLoadedClasses::recentConnectionClassNamed(kMySQL);
    ASSERT_TRUE(persistance().saveConnection(makeConnection(kMySQL, QStringLiteral("x"), QStringLiteral("ABC")), nullptr));
    EXPECT_TRUE(SQLRecentConnection::removeConnectionById(mysql, QStringLiteral("abc")));
    EXPECT_TRUE(MorrowRecentConnectionKeychainStore::loadConnectionsForClass(mysql).isEmpty());
}

// A duplicate gets its own identifier and a "Copy of" alias, and goes to the end of the group its
// source belongs to. A source without a group yields a copy without one.
TEST_F(ConnectionStoreTest, DuplicatesJoinTheSourcesGroup)
{
    auto grouped = makeConnection(kMySQL, QStringLiteral("grouped"));
    auto loose = makeConnection(kMySQL, QStringLiteral("loose"));
    ASSERT_TRUE(persistance().saveConnection(grouped, nullptr));
    ASSERT_TRUE(persistance().saveConnection(loose, nullptr));
    auto team = std::make_shared<MorrowConnectionGroup>(QStringLiteral("team"), QStringLiteral("Team"), 1);
    // "t1" and "t2" belong to no saved connection; they only fill the group ahead of the real
    // entry.
    for (const QString& id : {QStringLiteral("t1"), QStringLiteral("t2"), grouped->connectionId()}) {
        MorrowConnectionGroupEntry entry;
        entry.setConnectionId(id);
        // The size is read before the entry is added, so the three entries get the sort orders 0,
        // 1 and 2.
        entry.setSortOrder(team->groupEntries().size());
        team->addGroupEntry(entry);
    }
    // A second, empty group, so that landing in "team" is a choice and not the only possibility.
    auto other = std::make_shared<MorrowConnectionGroup>(QStringLiteral("other"), QStringLiteral("Other"), 2);
    ASSERT_TRUE(MorrowConnectionGroupHelper::sharedInstance().updateGroups({team, other}));

    const SQLRecentConnectionPointer copy = persistance().duplicateConnection(grouped);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->alias(), QStringLiteral("Copy of grouped"));
    EXPECT_NE(copy->connectionId(), grouped->connectionId());
    const MorrowConnectionGroupPointer group = MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(copy->connectionId());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->groupId(), QStringLiteral("team"));
    // The next number after 0, 1 and 2, which puts the copy last.
    EXPECT_EQ(group->groupEntries().last().sortOrder(), 3u);

    const SQLRecentConnectionPointer looseCopy = persistance().duplicateConnection(loose);
    ASSERT_TRUE(looseCopy);
    EXPECT_FALSE(MorrowConnectionGroupHelper::sharedInstance().groupForConnectionId(looseCopy->connectionId()));
    // Two sources and two copies.
    EXPECT_EQ(persistance().recentConnections().size(), 4);
}

// A password changed on the server is announced by connection identifier. The stored entry takes
// it only if that connection remembers its password.
TEST_F(ConnectionStoreTest, ChangedPasswordsAreSavedOnlyWhenRemembered)
{
    auto remembers = makeConnection(kMySQL, QStringLiteral("r"));
    remembers->setRememberPassword(true);
    remembers->setPassword(QStringLiteral("old"));
    auto forgets = makeConnection(kMySQL, QStringLiteral("f"));
    ASSERT_TRUE(persistance().saveConnection(remembers, nullptr));
    ASSERT_TRUE(persistance().saveConnection(forgets, nullptr));

    MorrowDBC::postPasswordChangedNotification(remembers->connectionId(), QStringLiteral("new-pass"));
    MorrowDBC::postPasswordChangedNotification(forgets->connectionId(), QStringLiteral("not-kept"));
    // Forces a read from the stores, so the new password is shown to be saved and not merely set
    // on a cached object.
    persistance().setConnectionsNeedsReload(true);
    EXPECT_EQ(persistance().recentConnectionForId(remembers->connectionId())->password(), QStringLiteral("new-pass"));
    // Searches the raw text, so the password would be noticed anywhere in the list.
    EXPECT_FALSE(cloudText(kMySQLList).contains(QStringLiteral("not-kept")));
}

// The save must fail as a whole: a local copy written without its cloud counterpart would leave
// the two out of step.
TEST_F(ConnectionStoreTest, AnUnreachableCloudStoreFailsTheSaveAndWritesNoLocalCopy)
{
    // Changes only the cloud part of a copy and makes that copy current. The local part stays the
    // same, so localText still looks where a save would have written.
    MorrowConnectionStores unreachable = stores->stores();
    unreachable.cloudStorage = QBCloudStorage(QString(), QString());
    MorrowConnectionStores::setCurrent(unreachable);
    QBError error;
    EXPECT_FALSE(persistance().saveConnection(makeConnection(kMySQL, QStringLiteral("h")), nullptr, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(localText(kMySQLList).isEmpty());
}

// Between begin and finish the list is read from the stores, past the cache, and no change is
// posted.
TEST_F(ConnectionStoreTest, AVoiceAssistantRequestReadsFreshAndQuietly)
{
    ASSERT_TRUE(persistance().saveConnection(makeConnection(kMySQL, QStringLiteral("one")), nullptr));
    persistance().recentConnections();
    // Observation starts after the list has been loaded, so the post of that load is not counted.
    int posted = 0;
    QBNotificationObservation observation(QBNotificationCenter::defaultCenter(),
                                          QBNotificationCenter::defaultCenter().addObserver(
                                              MorrowConnectionPersistance::connectionHasChangedNotificationName(),
                                              [&](const QBNotification&) { ++posted; }));
    // Written behind the cache's back: only a fresh read sees it.
    ASSERT_TRUE(stores->stores().setLocalString(jsonOf({dated(kMySQL, QStringLiteral("other"), 1)}), kMySQLList));
    MorrowSiriIntentHelper::sharedInstance().beginSiriIntent();
    // The count is taken inside the bracket and checked after it, so the request is finished
    // whatever the outcome. It is 2: "one" from the cloud copy and "other" from the local copy.
    const qsizetype count = MorrowSiriIntentHelper::sharedInstance().recentConnections().size();
    MorrowSiriIntentHelper::sharedInstance().finishSiriIntent();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(posted, 0);
}

// Covers a list saved while there was no keyring. Reading merges it with the keyring's list, and
// the next save writes the result to the keyring and drops the separate list.
TEST_F(ConnectionStoreTest, AListKeptWithoutTheKeyringJoinsItAndMovesInAtTheNextSave)
{
    const MorrowConnectionStores where = stores->stores();
    auto inKeyring = dated(kMySQL, QStringLiteral("R"), 10, QStringLiteral("old.example"));
    inKeyring->setRememberPassword(true);
    inKeyring->setPassword(QStringLiteral("pw"));
    ASSERT_TRUE(where.setLocalString(jsonOf({inKeyring}), kMySQLList));
    // Same identifier, later date (20 against 10) and no password, as a save without the keyring
    // would leave it.
    auto changedMeanwhile = dated(kMySQL, QStringLiteral("R"), 20, QStringLiteral("new.example"));
    changedMeanwhile->setRememberPassword(true);
    ASSERT_TRUE(where.setKeyringlessString(jsonOf({changedMeanwhile, dated(kMySQL, QStringLiteral("K"), 15)}), kMySQLList));

    // The entry is combined from both sides: the host comes from the newer one, while the
    // password, which only the keyring had, is kept.
    SQLRecentConnectionPointer merged = persistance().recentConnectionForId(QStringLiteral("R"));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->serverHost(), QStringLiteral("new.example"));
    EXPECT_EQ(merged->password().value_or(QString()), QStringLiteral("pw"));
    EXPECT_TRUE(persistance().recentConnectionForId(QStringLiteral("K")));

    // Starts as true, so finding it false proves that the save set it.
    bool secretsNotKept = true;
    ASSERT_TRUE(persistance().saveConnection(makeConnection(kMySQL, QStringLiteral("x"), QStringLiteral("X")), nullptr,
                                             nullptr, &secretsNotKept));
    EXPECT_FALSE(secretsNotKept);
    // Null, not just empty: the separate list is gone.
    EXPECT_TRUE(where.keyringlessString(kMySQLList).isNull());
    // Parses the stored text itself, so the check does not depend on the cached list. The merged
    // entries come first and the new one follows them.
    const SQLRecentConnectionList saved = *SQLRecentConnection::connectionsFromJSON(localText(kMySQLList), makeConnection(kMySQL, QStringLiteral("h"))->recentConnectionClass());
    EXPECT_EQ(identifiers(saved), (QStringList{QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("X")}));
    EXPECT_TRUE(localText(kMySQLList).contains(QStringLiteral("new.example")));
    EXPECT_TRUE(localText(kMySQLList).contains(QStringLiteral("\"pw\"")));
}
