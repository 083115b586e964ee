/*
 * Checks how connection details turn into login attributes, a session, a tunnel and a pooled copy.
 * The first test works on the attribute list alone and needs no connection. The others take their
 * details from SnowflakeTest and share its fake server, so they clear its request log before
 * connecting and then read back what the client sent. The tunnel test also changes a process-wide
 * user default and the tunnel pool, and puts both back.
 */
#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Library/SFConnect.h"
#include "SnowflakeTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <Connections/MorrowSSHTestTunnel.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>

#include <QTcpServer>

#include <thread>

#include <gtest/gtest.h>

namespace {

QMap<int, QByteArray> attributesOf(const SnowflakeDatabaseConnectionDetails& details)
{
    // The map holds one value per attribute. If connectionAttributes listed an attribute twice,
    // the later value would win here, and attributes that are not sent have no key at all.
    QMap<int, QByteArray> map;
    for (const auto& [attribute, value] : SnowflakeClient::connectionAttributes(details))
        map.insert(int(attribute), value);
    return map;
}

} // namespace

// Two rounds on one details object: first the defaults, then everything set. The full host name
// and the bare "acme" must both give the account "acme", and the port falls back to 443 until 8443
// is set.
TEST(SnowflakeClient, SetsTheLoginAttributesAsTheServiceReadsThem)
{
    SnowflakeDatabaseConnectionDetails details;
    details.setHost(QStringLiteral("acme.snowflakecomputing.com"));
    details.setUsername(QStringLiteral("ann"));
    details.setPassword(QStringLiteral("pw"));
    QMap<int, QByteArray> sent = attributesOf(details);
    EXPECT_EQ(sent.value(int(SFAttribute::Account)), "acme");
    EXPECT_EQ(sent.value(int(SFAttribute::Port)), "443");
    EXPECT_EQ(sent.value(int(SFAttribute::Autocommit)), "true");
    // Asked with contains() because value() gives an empty array both for a missing attribute and
    // for one sent empty.
    for (const SFAttribute absent : {SFAttribute::Database, SFAttribute::Warehouse, SFAttribute::Role,
                                     SFAttribute::Passcode, SFAttribute::PasscodeInPassword, SFAttribute::Authenticator})
        EXPECT_FALSE(sent.contains(int(absent))) << int(absent);

    details.setHost(QStringLiteral("acme"));
    details.setPort(8443);
    details.setDatabase(QStringLiteral("Sales"));
    details.setWarehouse(QStringLiteral("LOAD"));
    details.setRole(QStringLiteral("Analyst"));
    details.setExtraParameters({{QStringLiteral("Passcode"), QStringLiteral("123456")},
                                {QStringLiteral("Passcode in Password"), QStringLiteral("")}});
    sent = attributesOf(details);
    EXPECT_EQ(sent.value(int(SFAttribute::Account)), "acme");
    EXPECT_EQ(sent.value(int(SFAttribute::Port)), "8443");
    // Database and warehouse go out as quoted identifiers, which keeps their case: Sales becomes
    // "Sales" with its quotes. The role goes out as typed, without quotes.
    EXPECT_EQ(sent.value(int(SFAttribute::Database)), "\"Sales\"");
    EXPECT_EQ(sent.value(int(SFAttribute::Warehouse)), "\"LOAD\"");
    EXPECT_EQ(sent.value(int(SFAttribute::Role)), "Analyst");
    EXPECT_EQ(sent.value(int(SFAttribute::Passcode)), "123456");
    EXPECT_EQ(sent.value(int(SFAttribute::PasscodeInPassword)), "false");
}

TEST(SnowflakeClient, ATunnelThatDoesNotOpenFailsBeforeAnyRequest)
{
    auto& fake = SnowflakeTest::server();
    // A port that refuses: nothing listens once the probe is gone.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The port must be read while the probe still listens, since a closed QTcpServer reports port
    // 0.
    const quint16 closed = probe.serverPort();
    probe.close();
    auto details = SnowflakeTest::details();
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("127.0.0.1"));
    tunnel->setSshPort(closed);
    tunnel->setSshUsername(QStringLiteral("nobody"));
    tunnel->setSshPassword(QStringLiteral("x"));
    details->setSshTunnelModel(tunnel);
    // Cleared just before connecting, so that an empty log at the end speaks for this attempt: no
    // login went out past the tunnel that failed.
    fake.clearRequests();
    SnowflakeClient client(details);
    QBError error;
    EXPECT_FALSE(client.connect(&error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(client.snowflakeClient());
    EXPECT_TRUE(fake.requests().isEmpty());
}

// The details start with "my schema" and the session later moves to TEST_DB and STAGING by plain
// SQL. What the pool gets must be the later state, not what the details said at connect.
TEST(SnowflakeClient, ListsDatabasesAndFollowsTheSessionsDatabaseAndSchema)
{
    auto details = SnowflakeTest::details();
    details->setCurrentSchema(QStringLiteral("my schema"));
    auto& fake = SnowflakeTest::server();
    fake.clearRequests();
    const auto client = std::make_shared<SnowflakeClient>(details);
    QBError error;
    ASSERT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();
    // The schema chosen before is selected again, escaped.
    EXPECT_EQ(fake.statements(), QStringList({QStringLiteral("SELECT CURRENT_SESSION()"),
                                              QStringLiteral("USE SCHEMA \"my schema\"")}));
    const auto databases = client->listDatabases(&error);
    ASSERT_TRUE(databases);
    ASSERT_EQ(databases->size(), 2);
    EXPECT_EQ(databases->at(0).databaseName, QStringLiteral("SALES"));
    EXPECT_TRUE(databases->at(0).userHasPermission);

    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("USE DATABASE TEST_DB"), &error));
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("USE SCHEMA STAGING"), &error));
    // A copy, so that what prepareForPool writes can be told from the client's own details, which
    // are checked separately through dbc().
    auto pooled = details->copyWithZone();
    // With false the session's database is not handed on and the copy's stays empty; with true the
    // copy gets TEST_DB and STAGING.
    client->prepareForPool(pooled, false);
    EXPECT_TRUE(pooled->database().isEmpty());
    client->prepareForPool(pooled, true);
    EXPECT_EQ(pooled->database(), QStringLiteral("TEST_DB"));
    EXPECT_EQ(client->dbc()->database(), QStringLiteral("TEST_DB"));
    // currentSchema() belongs to the Snowflake details, hence the cast from the copy's general
    // type.
    EXPECT_EQ(std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(pooled)->currentSchema(),
              QStringLiteral("STAGING"));
}

TEST(SnowflakeClient, ThroughAnSSHTunnelTheServiceIsReachedAtTheTunnelsPort)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const auto tunnel = MorrowTest::sshTestTunnel();
    ASSERT_TRUE(tunnel) << "the SSH test server's host key cannot be read";
    // The SSH server must resolve the account host: "local" and the suffix "host" make "localhost".
    auto& defaults = QBUserDefaults::standardUserDefaults();
    const QString suffixKey = QStringLiteral("SnowflakeAccountHostSuffix");
    defaults.setObject(QStringLiteral("host"), suffixKey);
    auto details = SnowflakeTest::details();
    details->setHost(FakeSnowflakeServer::tunnelAccount());
    details->setSshTunnelModel(tunnel);
    SnowflakeTest::server().clearRequests();
    std::shared_ptr<SnowflakeClient> client = std::make_shared<SnowflakeClient>(details);
    QBError error;
    // Written by the thread and read after join(), so neither this flag nor the error needs a
    // lock.
    bool connected = false;
    // The tunnel is opened off the main thread, as connecting always is.
    std::thread([&] { connected = client->connect(&error); }).join();
    // Removed before the result is checked: a failed ASSERT leaves the test at once, and the
    // suffix would then still apply to later tests in this process.
    defaults.removeObjectForKey(suffixKey);
    ASSERT_TRUE(connected) << error.localizedDescription().toStdString();
    const std::optional<QByteArray> through = client->snowflakeClient()->attribute(SFAttribute::ConnectTo);
    ASSERT_TRUE(through);
    EXPECT_TRUE(through->startsWith("127.0.0.1:")) << through->toStdString();
    EXPECT_NE(through->mid(10).toUShort(), SnowflakeTest::server().port());
    const auto logins = SnowflakeTest::server().requests("/session/v1/login-request");
    ASSERT_EQ(logins.size(), 1);
    // Host and certificate are the account host's.
    EXPECT_EQ(logins.first().headers.value("host"), "localhost:" + QByteArray::number(SnowflakeTest::server().port()));
    // The client lets go of its connection first, and then the pool closes the tunnels that
    // connection ran through.
    client->disconnect();
    client.reset();
    QBSSHTunnelPool::disconnectAll();
}
