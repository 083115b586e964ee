/*
 * Checks a persistent set of removed connection identifiers, kept in a cloud store with a copy in
 * user defaults. RegisterTest catches the log lines and builds registers, either over a keychain
 * service with a random name or over a store that refuses its arguments;
 * RemovedConnectionsInKeyringTest adds the need for a keyring. The tests put raw JSON straight
 * under the storage keys, call the register, then compare the returned set, the stored text and
 * the messages. Messages pile up during a test, so they are cleared before a later step whose
 * exact output counts.
 */
#include "Connections/SQLRemovedConnectionHelper.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include "MorrowTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using Ids = QSet<QString>;

QString jsonArray(const QStringList& identifiers)
{
    // toJson() indents by default, so this is not the compact form; text comparisons need this
    // helper on both sides.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(identifiers)).toJson());
}

// Captures what the register logs; its messages go to the log and to standard output alike.
class RegisterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QBSetBeingUnitTested(true);
        // The sink captures the fixture and may be called from worker threads, hence the lock here
        // and in the two accessors.
        QBSystemLog::setSink([this](const QString& line) {
            std::lock_guard lock(m_mutex);
            m_messages << line;
        });
    }
    void TearDown() override
    {
        // Dropped first, since the sink points at this fixture, which is about to be destroyed.
        // The service is empty unless makeRegister ran; the query then names a service but no key,
        // so whatever the test stored under it goes.
        QBSystemLog::setSink({});
        QBSetBeingUnitTested(false);
        if (!service.isEmpty()) {
            QBKeychainQuery everything;
            everything.service = service;
            QBKeychain::remove(everything);
        }
    }

    QStringList messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    void clearMessages()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }

    // A register over a keychain service of the test's own.
    std::unique_ptr<SQLRemovedConnectionHelper> makeRegister()
    {
        // A fresh UUID keeps lists from other runs out of the test. TearDown cleans up the service
        // last stored here, so a test calls this once.
        service = QStringLiteral("com.morrow.bench.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        return std::make_unique<SQLRemovedConnectionHelper>(QBCloudStorage(service, QString()), defaults);
    }
    // A register whose cloud store cannot be reached: every call is a bad argument.
    std::unique_ptr<SQLRemovedConnectionHelper> makeUnreachableRegister()
    {
        return std::make_unique<SQLRemovedConnectionHelper>(QBCloudStorage(QString(), QString()), defaults);
    }

    QTemporaryDir folder;
    // Declared after folder because its path comes from there; members are destroyed in reverse,
    // so the store goes before its directory.
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    QString service;

private:
    std::mutex m_mutex;
    QStringList m_messages;
};

class RemovedConnectionsInKeyringTest : public RegisterTest {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, so nothing is set up if the macro leaves early. GoogleTest
        // still runs TearDown then, which copes because service is empty.
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        RegisterTest::SetUp();
    }
};

} // namespace

TEST(SQLRemovedConnectionHelper, KeysAreReadOldestFirst)
{
    EXPECT_EQ(SQLRemovedConnectionHelper::kRemovedConnectionsId(), QStringLiteral("MorrowRemovedConnections"));
    EXPECT_EQ(SQLRemovedConnectionHelper::kAllRemovedConnectionsIds(),
              (QStringList{QStringLiteral("SnowflakeRemovedConnectionIds"), QStringLiteral("SQLiteRemovedConnectionIds"),
                           QStringLiteral("RemovedConnectionIds"), QStringLiteral("MongoDBSQLRemovedConnectionIds"),
                           QStringLiteral("PostgresSQLRemovedConnectionIds"), QStringLiteral("MySQLRemovedConnectionIds"),
                           QStringLiteral("MSSQLRemovedConnectionIds"), QStringLiteral("MorrowRemovedConnections")}));
}

TEST_F(RemovedConnectionsInKeyringTest, AddingCopiesOlderKeysIntoTheCurrentOne)
{
    auto removed = makeRegister();
    EXPECT_TRUE(removed->removedConnectionIds().isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    ASSERT_TRUE(removed->cloudStorage().setString(jsonArray({QStringLiteral("old-mysql")}), QStringLiteral("MySQLRemovedConnectionIds")));
    EXPECT_EQ(removed->removedConnectionIds(), Ids{QStringLiteral("old-mysql")});

    QBError error;
    ASSERT_TRUE(removed->addRemovedConnectionId(QStringLiteral("new-one"), &error)) << error.localizedDescription().toStdString();
    const Ids both{QStringLiteral("old-mysql"), QStringLiteral("new-one")};
    const QJsonArray stored =
        QJsonDocument::fromJson(removed->cloudStorage().stringForKey(QStringLiteral("MorrowRemovedConnections")).toUtf8()).array();
    Ids storedIds;
    for (const QJsonValue& value : stored)
        storedIds.insert(value.toString());
    EXPECT_EQ(storedIds, both);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MorrowRemovedConnections")),
              removed->cloudStorage().stringForKey(QStringLiteral("MorrowRemovedConnections")));
    EXPECT_TRUE(messages().contains(
        QStringLiteral("addRemovedConnections(_:) - added connection new-one to the removedConnectionList.")));

    // Already listed: nothing is written and nothing said.
    clearMessages();
    // old-mysql is still listed under its older key, so the addition has nothing to do. Had it
    // written anyway, the marker would have been replaced by the merged list.
    ASSERT_TRUE(removed->cloudStorage().setString(jsonArray({QStringLiteral("marker")}), QStringLiteral("MorrowRemovedConnections")));
    EXPECT_TRUE(removed->addRemovedConnections({QStringLiteral("old-mysql")}));
    EXPECT_EQ(removed->cloudStorage().stringForKey(QStringLiteral("MorrowRemovedConnections")), jsonArray({QStringLiteral("marker")}));
    EXPECT_TRUE(messages().isEmpty());

    // An empty identifier is dropped in silence and counts as success, while an empty list also
    // succeeds but is logged.
    EXPECT_TRUE(removed->addRemovedConnectionId(QString()));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(removed->addRemovedConnections({}));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("addRemovedConnections(_:) - no connectionIds. Removing.")});
}

TEST_F(RemovedConnectionsInKeyringTest, UnreadableStoredListsCountAsEmpty)
{
    auto removed = makeRegister();
    // Three kinds of bad list: an object, an array with a number in it, and a cut-off array. The
    // second loses its valid "x" too, because one wrong element rejects the whole list.
    ASSERT_TRUE(removed->cloudStorage().setString(QStringLiteral("{\"a\": 1}"), QStringLiteral("SQLiteRemovedConnectionIds")));
    ASSERT_TRUE(removed->cloudStorage().setString(QStringLiteral("[1, \"x\"]"), QStringLiteral("RemovedConnectionIds")));
    ASSERT_TRUE(removed->cloudStorage().setString(QStringLiteral("[\"broken"), QStringLiteral("MSSQLRemovedConnectionIds")));
    ASSERT_TRUE(removed->cloudStorage().setString(jsonArray({QStringLiteral("good")}), QStringLiteral("MorrowRemovedConnections")));
    defaults.setObject(QStringLiteral("not json"), QStringLiteral("MorrowRemovedConnections"));

    EXPECT_EQ(removed->removedConnectionIds(), Ids{QStringLiteral("good")});
    // Taken after exactly one read, since another would log its complaints again. The object and
    // the mixed array give the two type errors; the two texts that are not JSON, one in the cloud
    // and one in the defaults, account for one message of each remaining kind.
    const QStringList said = messages();
    EXPECT_EQ(said.count(QStringLiteral("RemovedConnections error -- is not an array of strings.")), 2);
    EXPECT_TRUE(said.filter(QStringLiteral("RemovedConnections error -- JSON parsing failed: ")).size() == 1);
    EXPECT_TRUE(said.filter(QStringLiteral("JSON conversion error: ")).size() == 1);
}

TEST_F(RemovedConnectionsInKeyringTest, UnremovingTakesAnIdentifierOutOfTheCurrentList)
{
    auto removed = makeRegister();
    ASSERT_TRUE(removed->addRemovedConnections({QStringLiteral("a"), QStringLiteral("b")}));
    clearMessages();
    EXPECT_TRUE(removed->unremoveConnectionId(QStringLiteral("not listed")));
    EXPECT_TRUE(removed->unremoveConnectionId(QString()));
    EXPECT_TRUE(messages().isEmpty());

    ASSERT_TRUE(removed->unremoveConnectionId(QStringLiteral("a")));
    EXPECT_EQ(removed->removedConnectionIds(), Ids{QStringLiteral("b")});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("unremoveConnectionId(_:) - removed a from the removedConnectionList.")});

    // An identifier an earlier version listed under its own key comes back too;
    // the other identifiers of that key stay removed.
    ASSERT_TRUE(removed->cloudStorage().setString(jsonArray({QStringLiteral("old"), QStringLiteral("kept")}),
                                                  QStringLiteral("PostgresSQLRemovedConnectionIds")));
    // old now sits under two older keys, so taking it out of one of them would still leave it in
    // the result.
    ASSERT_TRUE(removed->cloudStorage().setString(jsonArray({QStringLiteral("old")}), QStringLiteral("RemovedConnectionIds")));
    ASSERT_TRUE(removed->unremoveConnectionId(QStringLiteral("old")));
    EXPECT_EQ(removed->removedConnectionIds(), (Ids{QStringLiteral("b"), QStringLiteral("kept")}));
    EXPECT_TRUE(removed->unremoveConnectionId(QStringLiteral("b")));
    EXPECT_EQ(removed->removedConnectionIds(), Ids{QStringLiteral("kept")});
}

TEST_F(RemovedConnectionsInKeyringTest, ConcurrentAdditionsKeepEveryIdentifier)
{
    auto removed = makeRegister();
    Ids expected;
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 3; ++i)
            expected.insert(QStringLiteral("thread%1-%2").arg(t).arg(i));
        // t is captured by value because the loop changes it while the thread runs. An addition
        // depends on the list already stored, so if calls were not serialised, two threads could
        // start from the same list and the later write would lose the other's identifier.
        threads.emplace_back(QThread::create([&, t] {
            for (int i = 0; i < 3; ++i) {
                if (!removed->addRemovedConnectionId(QStringLiteral("thread%1-%2").arg(t).arg(i)))
                    ++failures;
            }
        }));
        threads.back()->start();
    }
    // The threads use removed and failures by reference, so they must finish before those are read
    // or destroyed. All 4 × 3 = 12 identifiers have to be there.
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(removed->removedConnectionIds(), expected);
}

TEST_F(RegisterTest, WithoutTheCloudTheLocalCopyIsReadAndFailedWritesAreReported)
{
    defaults.setObject(jsonArray({QStringLiteral("local")}), QStringLiteral("MorrowRemovedConnections"));
    auto removed = makeUnreachableRegister();
    EXPECT_TRUE(messages().contains(QStringLiteral("Warning - SQLRemovedConnectionHelper failed to access cloud")));
    EXPECT_EQ(removed->removedConnectionIds(), Ids{QStringLiteral("local")});

    clearMessages();
    QBError error;
    EXPECT_FALSE(removed->addRemovedConnectionId(QStringLiteral("lost"), &error));
    EXPECT_EQ(error.code(), QBKeychainStatus::badArguments);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("WARNING: AddRemovedConnection error: ")));
    EXPECT_TRUE(messages().first().endsWith(QStringLiteral(". Unable to add a removed connection.")));
    // A failed cloud write leaves the local copy untouched, so a lost addition does not show up
    // there.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MorrowRemovedConnections")), jsonArray({QStringLiteral("local")}));

    clearMessages();
    // Reset so that the code checked next cannot be left over from the failed addition.
    error = QBError();
    EXPECT_FALSE(removed->unremoveConnectionId(QStringLiteral("local"), &error));
    EXPECT_EQ(error.code(), QBKeychainStatus::badArguments);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("WARNING: unremoveConnectionId error: ")));
    EXPECT_EQ(removed->removedConnectionIds(), Ids{QStringLiteral("local")});
}
