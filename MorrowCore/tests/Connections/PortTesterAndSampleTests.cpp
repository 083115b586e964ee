/*
 * Checks the lookup of sample connections and the background tester that tells whether a server or
 * database file can be reached. The tester is handed connection models, works through them
 * asynchronously and passes each outcome to a delegate on the main thread, where a recording
 * delegate collects it. Tests therefore wait for a number of results, and where a surplus result
 * would be wrong they keep pumping events for a while before counting. Servers are played by a
 * listening socket on loopback, so no outside host is needed.
 */
#include "Connections/MorrowConnectionPortTester.h"
#include "Connections/MorrowLoadedClasses.h"
#include "Connections/MorrowSampleConnectionHelper.h"
#include "LogCapture.h"
#include "MorrowTestSupport.h"
#include "SSH/MorrowSSHTunnelModel.h"
#include "TestRecentConnections.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace ConnectionsTest;

namespace {

// Describes a helper that offers the given samples. The list is captured by value and hands out
// the same pointers, so a test can compare a found sample by identity.
MorrowSampleHelperClass sampleHelper(const QString& name, const QList<std::shared_ptr<SQLRecentConnectionProtocol>>& samples)
{
    MorrowSampleHelperClass helper{name, [] {}};
    helper.superclassName = QStringLiteral("MorrowSampleConnectionHelper");
    helper.sampleDatabases = [samples] { return samples; };
    return helper;
}

// Collects every result together with its model. The mutex guards the list in the callback and in
// both readers.
class RecordingDelegate : public MorrowConnectionPortTesterDelegate {
public:
    void recentConnectionChanged(const MorrowConnectionModelPtr& model, const MorrowConnectionTestResultPtr& result) override
    {
        EXPECT_TRUE(QBDispatch::isMainThread());
        std::lock_guard lock(mutex);
        results.append({model, result});
    }
    qsizetype count()
    {
        std::lock_guard lock(mutex);
        return results.size();
    }
    // Returns the first result for the identifier, or null if there is none yet, so wait for the
    // count before using what it returns.
    MorrowConnectionTestResultPtr resultFor(const QString& connectionId)
    {
        std::lock_guard lock(mutex);
        for (const auto& [model, result] : results) {
            if (model->connectionId() == connectionId)
                return result;
        }
        return nullptr;
    }

    std::mutex mutex;
    QList<std::pair<MorrowConnectionModelPtr, MorrowConnectionTestResultPtr>> results;
};

// The tester works on models, not on connections, so each test connection is converted first.
MorrowConnectionModelPtr model(const std::shared_ptr<TestRecentConnection>& connection)
{
    return SQLRecentConnection::connectionToConnectionModel(connection);
}

// A port on loopback nobody listens on.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number is read while the server still listens,
    // and the server closes when the function returns, leaving the port without a listener.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Provides one open port, a tester and its recording delegate. Each test gets a new tester, so
// results of one test do not reach the next.
class PortTesterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestClasses();
        // Nobody accepts connections here; the system completes them for a listening socket, which
        // is enough for the port to count as open.
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        tester->setDelegate(delegate);
    }
    // Stops outstanding work before the fixture's members go away.
    void TearDown() override { tester->cancel(); }

    // Leave the port at 0 when the host text carries it, or when it does not matter because a
    // tunnel is used.
    std::shared_ptr<TestRecentConnection> server(const QString& id, const QString& host, quint64 port = 0)
    {
        auto connection = makeConnection(QStringLiteral("PostgresRecentConnection"), host, id);
        connection->setServerPort(port);
        return connection;
    }
    // Port and host display exist only on the port tester's own result type. The cast gives null
    // when there is no result yet or it is of another type.
    std::shared_ptr<MorrowConnectionPortTesterResult> serverResult(const QString& id)
    {
        return std::dynamic_pointer_cast<MorrowConnectionPortTesterResult>(delegate->resultFor(id));
    }

    LogCapture log;
    QTcpServer listener;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<MorrowConnectionPortTester> tester = MorrowConnectionPortTester::create();
};

} // namespace

// Helpers are asked until one has the identifier, and letter case counts: "sample-1" is found and
// "SAMPLE-1" is not. A helper whose name ends in "_macOS" is passed over, so "sample-2" stays
// unknown.
TEST(SampleConnections, LookupAsksEveryHelperButPlatformVariantsAndMatchesExactly)
{
    registerTestClasses();
    // With none of this test's helpers registered, the lookup must come back empty.
    EXPECT_FALSE(MorrowSampleConnectionHelper::sampleConnectionForId(QStringLiteral("sample-1")));
    auto sample = makeConnection(QStringLiteral("MySQLRecentConnection"), QStringLiteral("demo"), QStringLiteral("sample-1"));
    auto hidden = makeConnection(QStringLiteral("MySQLRecentConnection"), QStringLiteral("demo"), QStringLiteral("sample-2"));
    // Has no samples and is registered first, so the lookup has to carry on past an empty helper.
    MorrowLoadedClasses::registerSampleHelperClass(sampleHelper(QStringLiteral("LoadingSampleHelper"), {}));
    MorrowLoadedClasses::registerSampleHelperClass(sampleHelper(QStringLiteral("TestSampleHelper"), {sample}));
    MorrowLoadedClasses::registerSampleHelperClass(sampleHelper(QStringLiteral("TestSampleHelper_macOS"), {hidden}));
    EXPECT_EQ(MorrowSampleConnectionHelper::sampleConnectionForId(QStringLiteral("sample-1")), sample);
    EXPECT_FALSE(MorrowSampleConnectionHelper::sampleConnectionForId(QStringLiteral("SAMPLE-1")));
    EXPECT_FALSE(MorrowSampleConnectionHelper::sampleConnectionForId(QStringLiteral("sample-2")));
    EXPECT_EQ(MorrowSampleConnectionHelper::samplesChangedNotificationName(),
              QStringLiteral("com.morrow.bench.sampleServerChangedNotification"));
    // Registrations outlast the test, so they are taken back by name.
    for (const QString& name : {QStringLiteral("LoadingSampleHelper"), QStringLiteral("TestSampleHelper"),
                                QStringLiteral("TestSampleHelper_macOS")})
        MorrowLoadedClasses::unregisterSampleHelperClass(name);
}

// Five servers, one for each way a test can go: port given in the host text, closed port, unknown
// host, tunnel with a port and tunnel without one.
TEST_F(PortTesterTest, StatusesOfOpenClosedUnresolvableAndTunnelledServers)
{
    // The port is part of the host text while the server port stays 0, so the tester has to split
    // the two.
    const QString open = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
    // Names under ".invalid" never resolve, so an online result can only come from testing the
    // tunnel's host.
    auto tunnelled = server(QStringLiteral("tunnel"), QStringLiteral("unreachable.invalid"));
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("127.0.0.1"));
    tunnel->setSshPort(listener.serverPort());
    tunnelled->setSshTunnelModel(tunnel);
    // No SSH port is set on this tunnel; the tester must fall back to 22.
    auto tunnelledDefault = server(QStringLiteral("tunnel22"), QStringLiteral("unreachable.invalid"));
    auto defaultTunnel = std::make_shared<MorrowSSHTunnelModel>();
    defaultTunnel->setSshHost(QStringLiteral("127.0.0.1"));
    tunnelledDefault->setSshTunnelModel(defaultTunnel);

    tester->addRecentConnections({model(server(QStringLiteral("open"), open)),
                                  model(server(QStringLiteral("closed"), QStringLiteral("127.0.0.1"), closedPort())),
                                  model(server(QStringLiteral("nohost"), QStringLiteral("nohost.invalid"), 5432)),
                                  model(tunnelled), model(tunnelledDefault)});
    // An assertion, because the lines below use the results without checking for null. The long
    // limit leaves time for the failing name lookup.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->count() == 5; }, std::chrono::seconds(30)));
    // A worker posts its result just before it counts itself done.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !tester->busy(); }, std::chrono::seconds(20)));

    const auto openResult = serverResult(QStringLiteral("open"));
    EXPECT_EQ(openResult->connectionResultStatus(), MorrowConnectionResultStatus::online);
    EXPECT_EQ(openResult->port(), listener.serverPort());
    EXPECT_EQ(openResult->hostDisplay(), QStringLiteral("127.0.0.1:%1").arg(listener.serverPort()));
    // Partial means the host is known but the port refuses; a host that cannot be resolved is
    // offline and has no address to display.
    EXPECT_EQ(serverResult(QStringLiteral("closed"))->connectionResultStatus(), MorrowConnectionResultStatus::partial);
    const auto noHost = serverResult(QStringLiteral("nohost"));
    EXPECT_EQ(noHost->connectionResultStatus(), MorrowConnectionResultStatus::offline);
    EXPECT_TRUE(noHost->hostDisplay().isEmpty());
    // Through a tunnel the SSH server is tested, not the database server.
    EXPECT_EQ(serverResult(QStringLiteral("tunnel"))->connectionResultStatus(), MorrowConnectionResultStatus::online);
    // Only the port is checked, since whether an SSH server runs on the testing machine is not
    // known.
    EXPECT_EQ(serverResult(QStringLiteral("tunnel22"))->port(), 22);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Want to check: 127.0.0.1:22")));
}

// For a file database the test is whether the file exists: online if it does, offline with an
// error text if not.
TEST_F(PortTesterTest, FilesAreCheckedWithoutTheNetwork)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("db.sqlite"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto present = makeConnection(QStringLiteral("SQLiteRecentConnection"), QString(), QStringLiteral("present"));
    // The path travels in the database field; the host is empty.
    present->database = existing;
    auto missing = makeConnection(QStringLiteral("SQLiteRecentConnection"), QString(), QStringLiteral("missing"));
    missing->database = folder.filePath(QStringLiteral("gone.sqlite"));
    tester->addRecentConnections({model(present), model(missing)});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->count() == 2; }));
    EXPECT_EQ(delegate->resultFor(QStringLiteral("present"))->connectionResultStatus(), MorrowConnectionResultStatus::online);
    const auto gone = delegate->resultFor(QStringLiteral("missing"));
    EXPECT_EQ(gone->connectionResultStatus(), MorrowConnectionResultStatus::offline);
    EXPECT_EQ(gone->error().localizedDescription(), QStringLiteral("File does not exist."));
    EXPECT_FALSE(tester->busy());
}

TEST_F(PortTesterTest, AConnectionStillQueuedIsNotQueuedAgain)
{
    // The first test is still running when the intake reaches the second.
    TestDetails::portTesterDelay = std::chrono::milliseconds(400);
    // The very same model is passed twice; the second must be dropped while the first is still
    // pending, so the log speaks of 1 entry.
    const auto item = model(server(QStringLiteral("twice"), QStringLiteral("127.0.0.1"), listener.serverPort()));
    tester->addRecentConnections({item, item});
    // The intake's end, then the end of every test it queued.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return log.hasMessage(QStringLiteral("Added 1 entries for port testing.")); }));
    // Waits for at least one result, not exactly one, so that a surplus result shows up as a
    // failed count and not as a timeout.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->count() >= 1 && !tester->busy(); }));
    // Gives a second, unwanted result time to arrive before the count.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(delegate->count(), 1);
    // The delay is static and would slow down later tests.
    TestDetails::portTesterDelay = std::chrono::milliseconds(0);
}

// After cancel the tester is no longer busy, delivers nothing more and refuses further checks.
TEST_F(PortTesterTest, CancelSilencesPendingResults)
{
    QList<MorrowConnectionModelPtr> items;
    for (int i = 0; i < 20; ++i)
        items << model(server(QStringLiteral("c%1").arg(i), QStringLiteral("127.0.0.1"), listener.serverPort()));
    tester->addRecentConnections(items);
    // Called right after queueing, while results are still to come; the wait below gives any of
    // the 20 time to slip through.
    tester->cancel();
    EXPECT_FALSE(tester->busy());
    MorrowTest::pumpEvents(std::chrono::milliseconds(800));
    EXPECT_EQ(delegate->count(), 0);
    EXPECT_FALSE(tester->checkRecentConnection(items.first()));
}

// With extra secure logging on, the tester may name a connection by its identifier but not by its
// host or address. One open and one closed port cover both outcomes.
TEST_F(PortTesterTest, ExtraSecureLogsCarryNoHostOrAddress)
{
    QBLogHelper::sharedInstance().setExtraSecure(true);
    tester->addRecentConnections({model(server(QStringLiteral("secure-open"), QStringLiteral("127.0.0.1"), listener.serverPort())),
                                  model(server(QStringLiteral("secure-closed"), QStringLiteral("localhost"), closedPort()))});
    // The outcome is stored and asserted only after the setting is switched off again, since a
    // failing assertion leaves the test at once and the setting is shared by the process.
    const bool done = MorrowTest::waitUntil([&] { return delegate->count() == 2; }, std::chrono::seconds(15));
    // Lets the last log lines arrive while the setting is still on.
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    QBLogHelper::sharedInstance().setExtraSecure(false);
    ASSERT_TRUE(done);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Finished port test for connection id secure-open. Success.")));
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("Finished port test for connection id secure-closed. ")));
    // The tester's own lines (the host cache has its own policy).
    for (const QString& message : log.messages()) {
        // Skips a line unless it starts with "Want to" or "QBPortTester" or mentions "port test".
        if (!message.startsWith(QStringLiteral("Want to")) && !message.contains(QStringLiteral("port test"))
            && !message.startsWith(QStringLiteral("QBPortTester")))
            continue;
        // Both spellings are searched in each line, because "localhost" could also show up as its
        // resolved address.
        EXPECT_FALSE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("localhost"))) << message.toStdString();
    }
}
