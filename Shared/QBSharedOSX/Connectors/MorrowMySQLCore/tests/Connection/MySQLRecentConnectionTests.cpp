#include "Connection/MySQLRecentConnection.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MorrowMySQLCoreRegistration.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

namespace {

MySQLRecentConnectionPointer bareConnection(const QString& connectionId = QStringLiteral("M-1"))
{
    auto connection = std::make_shared<MySQLRecentConnection>();
    connection->setConnectionId(connectionId);
    connection->setServerHost(QStringLiteral(" db.example \n"));
    connection->setUsername(QStringLiteral("ann"));
    return connection;
}

MySQLSSLDetails sslWithKey()
{
    MySQLSSLDetails ssl;
    ssl.sslClientKeyFilePath = QStringLiteral("/nowhere/client.key");
    ssl.sslClientKeyData = QByteArray("-----BEGIN PRIVATE KEY-----secret");
    ssl.enforceSSLMode = MySQLSSLEnforceChoiceRequired;
    return ssl;
}

} // namespace

TEST(MySQLRecentConnection, ABareConnectionWritesOnlyTheKeysEveryConnectionHasAndTrimsItsHost)
{
    const QVariantMap dictionary = bareConnection()->dictionaryRepresention();
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("connectionDate"), QStringLiteral("connectionId"),
                                              QStringLiteral("mySQLAuthenticationMethod"), QStringLiteral("readOnly"),
                                              QStringLiteral("serverHost"), QStringLiteral("type"), QStringLiteral("username")}));
    EXPECT_EQ(dictionary.value(QStringLiteral("mySQLAuthenticationMethod")).toLongLong(), 0);
    EXPECT_EQ(dictionary.value(QStringLiteral("serverHost")).toString(), QStringLiteral("db.example"));
    EXPECT_EQ(dictionary.value(QStringLiteral("type")).toString(), QStringLiteral("MySQL"));
}

TEST(MySQLRecentConnection, AnUnrememberedPasswordIsNeitherWrittenNorReadBack)
{
    MySQLRecentConnectionPointer connection = bareConnection();
    connection->setPassword(QStringLiteral("pw"));
    const QVariantMap dictionary = connection->dictionaryRepresention();
    EXPECT_FALSE(dictionary.contains(QStringLiteral("rememberPassword")));
    EXPECT_FALSE(dictionary.contains(QStringLiteral("password")));
    EXPECT_EQ(MySQLRecentConnection::connectionFromDictionary(dictionary)->password(), QString());
}

// With a receiver every secret, the client key's bytes included, leaves the
// main dictionary and comes back through the secure details; without one
// (the keychain form) they stay.
TEST(MySQLRecentConnection, SecretsAndTheClientKeyTravelInTheSecureDetails)
{
    MySQLRecentConnectionPointer connection = bareConnection();
    connection->setRememberPassword(true);
    connection->setPassword(QStringLiteral("pw"));
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("jump"));
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(QStringLiteral("ssh-pw"));
    connection->setSshTunnelModel(tunnel);
    connection->setSslDetails(sslWithKey());

    QVariantMap secure;
    const QVariantMap dictionary = connection->dictionaryRepresention(&secure);
    EXPECT_FALSE(dictionary.contains(QStringLiteral("password")));
    EXPECT_TRUE(dictionary.value(QStringLiteral("rememberPassword")).toBool());
    EXPECT_FALSE(dictionary.value(QStringLiteral("sshTunnelDetails")).toMap().contains(QStringLiteral("sshPassword")));
    EXPECT_FALSE(dictionary.value(QStringLiteral("sslDetails")).toMap().contains(QStringLiteral("sslClientKeyData")));
    EXPECT_EQ(secure.value(QStringLiteral("password")).toString(), QStringLiteral("pw"));
    EXPECT_EQ(secure.value(QStringLiteral("ssh-password")).toString(), QStringLiteral("ssh-pw"));
    EXPECT_TRUE(secure.contains(QStringLiteral("ssl-client-key-data")));

    const MySQLRecentConnectionPointer read = MySQLRecentConnection::connectionFromDictionary(dictionary);
    EXPECT_TRUE(read->sslDetails()->sslClientKeyData.isEmpty());
    read->setSecureDetails(secure);
    EXPECT_EQ(read->password(), QStringLiteral("pw"));
    EXPECT_EQ(read->sslDetails()->sslClientKeyData, sslWithKey().sslClientKeyData);

    const QVariantMap keychainForm = connection->dictionaryRepresention();
    EXPECT_EQ(keychainForm.value(QStringLiteral("password")).toString(), QStringLiteral("pw"));
    EXPECT_EQ(MySQLRecentConnection::connectionFromDictionary(keychainForm)->sslDetails()->sslClientKeyData,
              sslWithKey().sslClientKeyData);

    connection->setPassword(std::nullopt);
    connection->dictionaryRepresention(&secure);
    EXPECT_EQ(secure.value(QStringLiteral("password")), QVariant(QString()));
}

TEST(MySQLRecentConnection, EveryFieldRoundTripsThroughTheDictionaryTheCopyAndTheDetails)
{
    MySQLRecentConnectionPointer connection = bareConnection();
    connection->setAlias(QStringLiteral("Sales"));
    connection->setServerPort(3307);
    connection->setDatabase(QStringLiteral("shop"));
    connection->setSocketPath(QStringLiteral("/run/mysqld.sock"));
    connection->setAuthenticationMethod(MySQLAuthenticationMethodCachingSHA2Password);
    MySQLSessionPreferences preferences;
    preferences.timezone = QStringLiteral("Asia/Kolkata");
    preferences.readTimeout = 9;
    connection->setMySQLSessionPreferences(preferences);
    connection->setSslDetails(sslWithKey());
    connection->setConnectionDate(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(connection->hostDisplay(), QStringLiteral("Sales"));

    const auto read = MySQLRecentConnection::connectionFromDictionary(connection->dictionaryRepresention());
    const auto copy = std::dynamic_pointer_cast<MySQLRecentConnection>(read->copy());
    ASSERT_TRUE(copy);
    const auto details = std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(copy->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->port(), 3307u);
    EXPECT_EQ(details->database(), QStringLiteral("shop"));
    EXPECT_EQ(details->socketPath(), QStringLiteral("/run/mysqld.sock"));
    EXPECT_EQ(details->authenticationMethod(), MySQLAuthenticationMethodCachingSHA2Password);
    EXPECT_EQ(details->mySQLSessionPreferences()->timezone, QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(details->mySQLSessionPreferences()->readTimeout, 9u);
    EXPECT_EQ(details->sslDetails()->enforceSSLMode, MySQLSSLEnforceChoiceRequired);

    const auto back = MySQLRecentConnection::recentConnectionFromDBC(*details);
    EXPECT_EQ(back->dictionaryRepresention().value(QStringLiteral("database")), QStringLiteral("shop"));
    EXPECT_FALSE(back->connectionDate().isValid());
    EXPECT_EQ(MySQLRecentConnection::connectionFromDictionary(bareConnection()->dictionaryRepresention())->hostDisplay(),
              QStringLiteral("db.example"));
}

namespace {

class MySQLRecentConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMySQLCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    QString cloudText() const { return m_stores->stores().cloudStorage.stringForKey(MySQLRecentConnection::listKey); }
    QString localText() const { return m_stores->stores().localString(MySQLRecentConnection::listKey); }

    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(MySQLRecentConnectionStoreTest, AnIdDifferingInCaseUpdatesItsEntryAndAnUnknownIdIsNotRemoved)
{
    ASSERT_TRUE(MySQLRecentConnection::updateRecentConnection(bareConnection(QStringLiteral("Case-1"))));
    MySQLRecentConnectionPointer edited = bareConnection(QStringLiteral("case-1"));
    edited->setDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(MySQLRecentConnection::updateRecentConnection(edited));
    SQLRecentConnectionList list = MySQLRecentConnection::loadRecentConnectionsFromLocalKeychain();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->connectionId(), QStringLiteral("Case-1"));
    EXPECT_EQ(std::dynamic_pointer_cast<MySQLRecentConnection>(list.first())->database(), QStringLiteral("shop"));
    EXPECT_EQ(list.first()->serverHost(), QStringLiteral("db.example"));
    EXPECT_EQ(MySQLRecentConnection::loadRecentConnectionsFromCloudKeychain().size(), 1);

    const QString cloud = cloudText();
    const QString local = localText();
    EXPECT_FALSE(MySQLRecentConnection::removeConnectionById(QStringLiteral("unknown")));
    EXPECT_EQ(cloudText(), cloud);
    EXPECT_EQ(localText(), local);
    EXPECT_TRUE(MySQLRecentConnection::removeConnectionById(QStringLiteral("CASE-1")));
    EXPECT_TRUE(MySQLRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
}
