/*
 * Takes a recent ClickHouse connection through its three forms: the stored dictionary, the
 * connection details the client works with, and the entry in the keyring. The first test stays in
 * memory and converts dictionary to details to the bridge's JSON, then details back to a recent
 * connection. The second runs in a fixture that registers the core, requires the keyring and opens
 * the test stores, and then saves, lists and removes a single entry.
 */
#include "Connection/ClickHouseRecentConnection.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "MorrowClickHouseCoreRegistration.h"

#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowTestSupport.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(ClickHouseRecentConnection, ReadsItsDictionaryAndConnectsToTheNativeDefault)
{
    const auto connection = ClickHouseRecentConnection::connectionFromDictionary(
        {{QStringLiteral("serverHost"), QStringLiteral("db1")}, {QStringLiteral("username"), QStringLiteral("u")}});
    // The dictionary holds no id, yet the connection has one, so an entry stored without an id can
    // still be addressed by it.
    EXPECT_FALSE(connection->connectionId().isEmpty());
    // Port 0 means "not chosen". It is kept as 0 here and becomes 9000 when the details are turned
    // into the bridge's JSON, so the default is not written into the entry.
    EXPECT_EQ(connection->serverPort(), 0u);
    EXPECT_FALSE(connection->rememberPassword());
    EXPECT_EQ(connection->hostDisplay(), QStringLiteral("db1"));
    const auto details =
        std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(connection->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    EXPECT_EQ(QJsonDocument::fromJson(ClickHouseClient::connectionJSON(*details)).object().value("port").toInt(), 9000);
    // With no host to show, the display name falls back to the name of the database system.
    EXPECT_EQ(ClickHouseRecentConnection::connectionFromDictionary({})->hostDisplay(), QStringLiteral("ClickHouse"));

    ClickHouseDatabaseConnectionDetails sales;
    sales.setHost(QStringLiteral("db1"));
    sales.setDatabase(QStringLiteral("sales"));
    const auto fromDetails = ClickHouseRecentConnection::recentConnectionFromDBC(sales);
    EXPECT_FALSE(fromDetails->connectionId().isEmpty());
    // No database is kept: the details open "default", named.
    EXPECT_EQ(fromDetails->createDatabaseConnectionDetails()->database(), QStringLiteral("default"));

    // The CA file travels from the stored dictionary to the bridge's configuration and back.
    const auto trusting = ClickHouseRecentConnection::connectionFromDictionary(
        {{QStringLiteral("serverHost"), QStringLiteral("db1")}, {QStringLiteral("caFile"), QStringLiteral("/etc/ch/ca.pem")}});
    const auto trustingDetails =
        std::dynamic_pointer_cast<ClickHouseDatabaseConnectionDetails>(trusting->createDatabaseConnectionDetails());
    ASSERT_TRUE(trustingDetails);
    EXPECT_EQ(QJsonDocument::fromJson(ClickHouseClient::connectionJSON(*trustingDetails)).object().value("caFile").toString(),
              QStringLiteral("/etc/ch/ca.pem"));
    EXPECT_FALSE(trustingDetails->isEqualToDatabaseConnectionDetails(*details));
    // Details that compare unequal must also differ in pool identifier, otherwise a query could be
    // given a pooled connection that was opened with other settings.
    EXPECT_NE(trustingDetails->poolIdentifier(), details->poolIdentifier());
    EXPECT_EQ(ClickHouseRecentConnection::recentConnectionFromDBC(*trustingDetails)->dictionaryRepresention().value("caFile"),
              QStringLiteral("/etc/ch/ca.pem"));
}

namespace {

class ClickHouseRecentConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowClickHouseCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    // Stays empty until SetUp has got past the keyring requirement. It is destroyed with the
    // fixture object, which gtest creates anew for each test.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(ClickHouseRecentConnectionStoreTest, ASavedConnectionIsKeptInTheKeyringAndRemoved)
{
    auto saved = std::make_shared<ClickHouseRecentConnection>();
    saved->setConnectionId(QStringLiteral("ch-1"));
    saved->setServerHost(QStringLiteral("db1"));
    saved->setServerPort(8123);
    saved->setUsername(QStringLiteral("u"));
    saved->setAlias(QStringLiteral("Analytics"));
    saved->setRememberPassword(true);
    saved->setPassword(QStringLiteral("p@ss"));
    ASSERT_TRUE(ClickHouseRecentConnection::updateRecentConnection(saved));
    // The dictionary form carries no password; the keyring's secure details do.
    QVariantMap secure;
    EXPECT_FALSE(saved->dictionaryRepresention(&secure).contains(QStringLiteral("password")));
    EXPECT_EQ(secure.value(QStringLiteral("password")).toString(), QStringLiteral("p@ss"));

    const SQLRecentConnectionList list = ClickHouseRecentConnection::loadRecentConnectionsFromLocalKeychain();
    // A size of exactly 1 also shows that the stores held nothing before the save. It is an ASSERT
    // because first() must not be called on an empty list.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->connectionId(), QStringLiteral("ch-1"));
    EXPECT_EQ(list.first()->serverPort(), 8123u);
    EXPECT_EQ(list.first()->alias(), QStringLiteral("Analytics"));
    EXPECT_EQ(list.first()->password(), QStringLiteral("p@ss"));
    EXPECT_TRUE(ClickHouseRecentConnection::loadRecentConnectionsFromCloudKeychain().isEmpty());

    // Removal needs the id alone, not the saved object. The list is then loaded again, so the
    // check concerns the store and not the object in memory.
    ASSERT_TRUE(ClickHouseRecentConnection::removeConnectionById(QStringLiteral("ch-1")));
    EXPECT_TRUE(ClickHouseRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}
