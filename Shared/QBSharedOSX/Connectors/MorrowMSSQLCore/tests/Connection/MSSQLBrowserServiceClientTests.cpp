// Discovery of SQL Server instances: reply texts and messages, and passes
// against the browser responder on loopback (never a broadcast).
#include "Connection/MSSQLBrowserServiceClient.h"

#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBNotificationCenter.h>
#include <Tds/TdsTestServer.h>

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Keys and values alternate between semicolons, and a double semicolon ends each instance's
// record. The text is 156 bytes long.
const QByteArray kTwoInstances = "ServerName;DB1;InstanceName;SALES;IsClustered;No;Version;15.0.2000.5;tcp;1433;;"
                                 "ServerName;DB1;InstanceName;HR;IsClustered;No;Version;16.0.1000.6;tcp;50100;;";

// The browser's notifications by name, with the threads that posted them.
class BrowserNotifications {
public:
    // The observers capture this, so the object must stay in place while they are registered. They
    // can run on the browsing thread while the test thread reads the lists, hence the lock in the
    // callback and in both readers.
    BrowserNotifications()
    {
        for (const QString& name : {MSSQLBrowserServiceClient::startedSearchingNotification, MSSQLBrowserServiceClient::updatedNotification}) {
            m_observers.append(QBNotificationCenter::defaultCenter().addObserver(name, [this, name](const QBNotification&) {
                std::lock_guard lock(m_mutex);
                m_names.append(name);
                m_threads.insert(QThread::currentThread());
            }));
        }
    }
    // Removing the observers ends the callbacks that would otherwise refer to a destroyed object.
    ~BrowserNotifications()
    {
        for (const QBNotificationCenter::ObserverId id : m_observers)
            QBNotificationCenter::defaultCenter().removeObserver(id);
    }
    QStringList names() const
    {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    qsizetype threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads.size();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QStringList m_names;
    QSet<QThread*> m_threads;
    QList<QBNotificationCenter::ObserverId> m_observers;
};

class MSSQLBrowserTest : public ::testing::Test {
protected:
    // The browser client keeps its list and target in static state, so each test begins by
    // emptying the list and aiming at this fixture's responder, with passes of 300 ms.
    void SetUp() override
    {
        MSSQLBrowserServiceClient::clearDatabases();
        MSSQLBrowserServiceClient::setTarget(QStringLiteral("127.0.0.1"), m_responder.port(), 300);
    }
    void TearDown() override
    {
        // The loop is stopped and waited for before the target and list are reset; otherwise a
        // pass still running could use the restored target or fill the list again for the next
        // test. The responder is a member and outlives this method.
        MSSQLBrowserServiceClient::stopBrowseForServers();
        MorrowTest::waitUntil([] { return !MSSQLBrowserServiceClient::IsSearching(); });
        QThread::msleep(50);
        MSSQLBrowserServiceClient::resetTarget();
        MSSQLBrowserServiceClient::clearDatabases();
    }

    TdsBrowserResponder m_responder{{}};
};

} // namespace

TEST(MSSQLBrowserServiceClient, ReplyTextsGiveTheirTCPInstances)
{
    const QDateTime seen = QDateTime::currentDateTimeUtc();
    const QList<MSSQLBrowserServiceClientEntry> two = MSSQLBrowserServiceClient::processResponse(QString::fromUtf8(kTwoInstances), seen);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(0).host, QStringLiteral("DB1"));
    EXPECT_EQ(two.at(0).instance, QStringLiteral("SALES"));
    EXPECT_EQ(two.at(0).port, 1433);
    EXPECT_EQ(two.at(0).version, QStringLiteral("15.0.2000.5"));
    EXPECT_EQ(two.at(0).lastSeen, seen);
    EXPECT_EQ(two.at(1).instance, QStringLiteral("HR"));
    EXPECT_EQ(two.at(1).port, 50100);
    // The text is host, comma, port, backslash, instance.
    EXPECT_EQ(two.at(0).connectionString(), QStringLiteral("DB1,1433\\SALES"));
    MSSQLBrowserServiceClientEntry named = two.at(0);
    // Percent signs in names must come through as they are. Filling a template one argument after
    // another would put the port into the host's "%1".
    named.host = QStringLiteral("DB%1");
    named.instance = QStringLiteral("S%2");
    EXPECT_EQ(named.connectionString(), QStringLiteral("DB%1,1433\\S%2"));

    struct Case {
        const char* text;
        qsizetype entries;
        qint32 port;
    };
    // A TCP port of 0 drops the record, whereas a record with only a named pipe stays with port 0.
    // Without a server name there is no entry, and keys match in either case.
    const Case cases[] = {
        {"ServerName;DB1;InstanceName;OFF;tcp;0;;", 0, 0},
        {"ServerName;DB1;InstanceName;PIPES;np;\\\\DB1\\pipe\\sql;;", 1, 0},
        {"Version;1;tcp;1433;;", 0, 0},
        {"servername;db2;instancename;A;TCP;1500;;", 1, 1500},
    };
    for (const Case& test : cases) {
        const auto entries = MSSQLBrowserServiceClient::processResponse(QString::fromUtf8(test.text), seen);
        ASSERT_EQ(entries.size(), test.entries) << test.text;
        if (!entries.isEmpty()) {
            EXPECT_EQ(entries.first().port, test.port) << test.text;
        }
    }
}

TEST(MSSQLBrowserServiceClient, MessagesAreReadInTurnAndAShortOneStopsTheReading)
{
    const MorrowTest::LogCapture log;
    const QDateTime seen = QDateTime::currentDateTimeUtc();
    const QByteArray whole = TdsBrowserResponder::serverResponse(kTwoInstances);
    QByteArray shortMessage = whole;
    // Byte 1 is the low byte of the message length. Raising it from 156 to 157 claims one byte
    // more than is there, so nothing may be read and one line is logged. The change is made on a
    // copy because the whole message is needed again below.
    shortMessage[1] = char(quint8(shortMessage.at(1)) + 1);
    EXPECT_TRUE(MSSQLBrowserServiceClient::parseResponses(shortMessage, seen).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Did not received entire message.")), 1);
    // An empty message first, then one read from its own position.
    const QByteArray emptyFirst = TdsBrowserResponder::serverResponse(QByteArray()) + whole;
    EXPECT_EQ(MSSQLBrowserServiceClient::parseResponses(emptyFirst, seen).size(), 2);
}

TEST_F(MSSQLBrowserTest, APassParsesEveryDatagramAndASilentPassKeepsTheList)
{
    // Each reply is a datagram of its own, so finding both servers shows that a pass goes on
    // reading after the first answer.
    m_responder.setDiscoveryReplies({TdsBrowserResponder::serverResponse("ServerName;DB1;InstanceName;SALES;tcp;1433;;"),
                                     TdsBrowserResponder::serverResponse("ServerName;DB2;InstanceName;HR;tcp;50100;;")});
    {
        const BrowserNotifications notifications;
        // Before the first pass there is no list at all, which differs from an empty one.
        EXPECT_FALSE(MSSQLBrowserServiceClient::allDatabases());
        // The pass runs to its end within this call, so its results and notifications can be
        // checked straight away.
        MSSQLBrowserServiceClient::doBrowseForServers();
        const auto found = MSSQLBrowserServiceClient::allDatabases();
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), 2);
        EXPECT_EQ(found->at(1).connectionString(), QStringLiteral("DB2,50100\\HR"));
        EXPECT_EQ(notifications.names(), (QStringList{MSSQLBrowserServiceClient::startedSearchingNotification,
                                                      MSSQLBrowserServiceClient::updatedNotification}));
    }
    m_responder.setDiscoveryReplies({});
    // A fresh recorder, since the first went with its block; it sees the silent pass only. That
    // pass announces its start but no update, and the two earlier entries remain.
    const BrowserNotifications notifications;
    MSSQLBrowserServiceClient::doBrowseForServers();
    EXPECT_EQ(MSSQLBrowserServiceClient::allDatabases()->size(), 2);
    EXPECT_EQ(notifications.names(), QStringList{MSSQLBrowserServiceClient::startedSearchingNotification});
}

TEST_F(MSSQLBrowserTest, ASecondBeginStartsNoSecondLoop)
{
    const BrowserNotifications notifications;
    MSSQLBrowserServiceClient::beginBrowseForServers();
    MSSQLBrowserServiceClient::beginBrowseForServers();
    // Passes of 300 ms: a few of them, all from one loop.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return notifications.names().size() >= 3; }));
    MSSQLBrowserServiceClient::stopBrowseForServers();
    EXPECT_EQ(notifications.threads(), 1);
    EXPECT_GE(m_responder.requests(), 2);
}
