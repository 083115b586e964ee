/*
 * Checks how a saved connection is turned into a dictionary and back, how its secrets are kept
 * apart from the rest, and how it is stored. The first tests work in memory: a connection is
 * written to a map, or to an ordinary and a secure map, and must come back the same from them. The
 * address text for copying is checked there too. The fixture tests go through test connection
 * stores and cover updating an entry by id and saving from several threads at once.
 */
#include "Connection/PostgresRecentConnection.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "MorrowPostgresCoreRegistration.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <QThread>

#include <gtest/gtest.h>

namespace {

// The port and the password are left unset, so a test sees only the optional values it sets
// itself. The id matters to the store tests, where it decides which entry is updated.
PostgresRecentConnectionPointer postgresConnection(const QString& connectionId = QStringLiteral("P-1"))
{
    auto connection = std::make_shared<PostgresRecentConnection>();
    connection->setConnectionId(connectionId);
    connection->setServerHost(QStringLiteral("db.example"));
    connection->setUsername(QStringLiteral("ann"));
    return connection;
}

} // namespace

TEST(PostgresRecentConnection, OptionalKeysAreWrittenOnlyWhenTheyHoldSomething)
{
    PostgresRecentConnectionPointer connection = postgresConnection();
    // A null name counts as no database: the key is left out, and reading the map back gives no
    // value.
    connection->setDatabase(QString());
    const QVariantMap bare = connection->dictionaryRepresention();
    for (const char* key : {"serverPort", "database", "connectionSessionParameters", "sslDetails", "rememberPassword",
                            "password", "userSpecifiedConnectionString"})
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;
    // These keys are written even at their default values, unlike the optional ones above.
    EXPECT_EQ(bare.value(QStringLiteral("type")), QStringLiteral("PostgreSQL"));
    EXPECT_EQ(bare.value(QStringLiteral("schemaGroupingType")).toLongLong(), 0);
    EXPECT_EQ(bare.value(QStringLiteral("useUserSpecifiedConnectionString")), false);
    const PostgresRecentConnectionPointer back = PostgresRecentConnection::connectionFromDictionary(bare);
    EXPECT_EQ(back->serverPort(), 0u);
    EXPECT_FALSE(back->database());

    // Remembering without a stored password reads an empty one; a password
    // without remembering is ignored.
    EXPECT_EQ(PostgresRecentConnection::connectionFromDictionary({{QStringLiteral("rememberPassword"), true}})->password(),
              QString());
    EXPECT_EQ(PostgresRecentConnection::connectionFromDictionary({{QStringLiteral("password"), QStringLiteral("pw")}})->password(),
              QString());
}

// Fills in every kind of secret the split has to handle: the password, the tunnel's password, the
// client key's bytes and the user's connection string. A secret added to the connection later
// belongs here as well, or its leaking into the ordinary part would go unnoticed.
TEST(PostgresRecentConnection, TheSecureSplitTakesEverySecretOutOfTheOrdinaryPart)
{
    PostgresRecentConnectionPointer connection = postgresConnection();
    connection->setRememberPassword(true);
    connection->setPassword(QStringLiteral("pw"));
    connection->setServerPort(6543);
    connection->setDatabase(QStringLiteral("shop"));
    connection->setSchemaGroupingType(2);
    connection->setConnectionSessionParameters({{QStringLiteral("TIMEZONE"), QStringLiteral("Europe/Paris")}});
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(QStringLiteral("sshpw"));
    connection->setSshTunnelModel(tunnel);
    PostgresSSLDetails ssl;
    ssl.sslMode = QStringLiteral("verify-full");
    ssl.setPath(PostgresSSLDetails::File::ClientKey, QStringLiteral("/nowhere/client.key"));
    // The key's bytes are set directly beside a made-up path, so the test needs no file on disk.
    ssl.setData(PostgresSSLDetails::File::ClientKey, QByteArray("secret key"));
    connection->setSslDetails(ssl);
    connection->setUseUserSpecifiedConnectionString(true);
    // The whole string is treated as secret, since a password can be written anywhere inside it.
    connection->setUserSpecifiedConnectionString(QStringLiteral("host=db password=inside"));

    // Without an argument everything, secrets included, lands in one map. It serves as the
    // reference for the round trips below.
    const QVariantMap full = connection->dictionaryRepresention();
    EXPECT_EQ(full.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_TRUE(full.value(QStringLiteral("sslDetails")).toMap().contains(QStringLiteral("sslClientKeyData")));
    EXPECT_EQ(full.value(QStringLiteral("userSpecifiedConnectionString")), QStringLiteral("host=db password=inside"));

    QVariantMap secure;
    // Given a second map, the same method moves the secrets there. The tunnel's password changes
    // its key on the way, from "sshPassword" inside the tunnel's map to "ssh-password" at the top
    // level of the secure one.
    const QVariantMap ordinary = connection->dictionaryRepresention(&secure);
    EXPECT_FALSE(ordinary.contains(QStringLiteral("password")));
    EXPECT_FALSE(ordinary.contains(QStringLiteral("userSpecifiedConnectionString")));
    EXPECT_FALSE(ordinary.value(QStringLiteral("sshTunnelDetails")).toMap().contains(QStringLiteral("sshPassword")));
    EXPECT_FALSE(ordinary.value(QStringLiteral("sslDetails")).toMap().contains(QStringLiteral("sslClientKeyData")));
    EXPECT_EQ(secure.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(secure.value(QStringLiteral("ssh-password")), QStringLiteral("sshpw"));

    // The two parts together give the connection back, and so do the copy and the details.
    const PostgresRecentConnectionPointer back = PostgresRecentConnection::connectionFromDictionary(ordinary);
    // The ordinary part must be read first, as setSecureDetails then fills the secrets into the
    // object made from it. Comparing with the full map catches a value lost from either part.
    back->setSecureDetails(secure);
    EXPECT_EQ(back->dictionaryRepresention(), full);
    EXPECT_EQ(std::static_pointer_cast<PostgresRecentConnection>(connection->copy())->dictionaryRepresention(), full);
    const std::shared_ptr<MorrowDBC> details = connection->createDatabaseConnectionDetails();
    // The details come back as the base type, so a cast is needed before the way back. Only the
    // string, the TLS settings and the database are compared on this path.
    const auto fromDetails =
        PostgresRecentConnection::recentConnectionFromDBC(*std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(details));
    EXPECT_EQ(fromDetails->userSpecifiedConnectionString(), QStringLiteral("host=db password=inside"));
    EXPECT_EQ(fromDetails->sslDetails(), ssl);
    EXPECT_EQ(fromDetails->database(), QStringLiteral("shop"));
}

TEST(PostgresRecentConnection, TheCopyTextIsAnAddressWithoutThePassword)
{
    struct Case {
        const char* user;
        const char* host;
        quint64 port;
        const char* database;
        const char* expected;
    };
    // Port 5432 and port 0 are both left out, while 5433 is written. An empty user still leaves
    // the "@". Reserved characters are percent-encoded, so "a@b" becomes "a%40b" and cannot be
    // taken for the end of the user part, and an IPv6 host gets brackets to keep its colons apart
    // from the port's.
    const Case cases[] = {
        {"ann", "db", 5432, "shop", "postgresql://ann@db/shop"},
        {"ann", "db", 5433, "shop", "postgresql://ann@db:5433/shop"},
        {"", "db", 0, "", "postgresql://@db"},
        {"a@b", "db", 0, "my shop", "postgresql://a%40b@db/my%20shop"},
        {"u", "::1", 5433, "db", "postgresql://u@[::1]:5433/db"},
    };
    for (const Case& test : cases) {
        PostgresRecentConnectionPointer connection = postgresConnection();
        connection->setUsername(QString::fromUtf8(test.user));
        connection->setServerHost(QString::fromUtf8(test.host));
        connection->setServerPort(test.port);
        connection->setDatabase(QString::fromUtf8(test.database));
        // A password is set and remembered in each case, so its absence from the text is the
        // method's doing and not due to an empty field.
        connection->setRememberPassword(true);
        connection->setPassword(QStringLiteral("secret"));
        EXPECT_EQ(connection->stringForCopy(), QString::fromUtf8(test.expected)) << test.expected;
    }
}

namespace {

// Gives each test its own stores: the framework builds a new fixture object per test, and the
// stores go away with it.
class PostgresRecentConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowPostgresCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    // Optional so that the stores are created in SetUp, after the check that a keyring is
    // available, and not along with the fixture.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(PostgresRecentConnectionStoreTest, ASavedConnectionReadsBackAsSavedAndAnIdDifferingInCaseUpdatesIt)
{
    PostgresRecentConnectionPointer saved = postgresConnection(QStringLiteral("Case-1"));
    saved->setRememberPassword(true);
    saved->setPassword(QStringLiteral("pw"));
    saved->setUseUserSpecifiedConnectionString(true);
    saved->setUserSpecifiedConnectionString(QStringLiteral("host=db"));
    ASSERT_TRUE(PostgresRecentConnection::updateRecentConnection(saved));
    SQLRecentConnectionList list = PostgresRecentConnection::loadRecentConnectionsFromLocalKeychain();
    ASSERT_EQ(list.size(), 1);
    // Comparing whole dictionaries covers the password and the connection string too, so the
    // secrets must have been stored and joined to the entry again.
    EXPECT_EQ(list.first()->dictionaryRepresention(), saved->dictionaryRepresention());

    // The id differs from the saved one only in case. The save must replace that entry, not add a
    // second: the list stays at one, the id keeps its first spelling "Case-1", and the database
    // comes from the edit.
    PostgresRecentConnectionPointer edited = postgresConnection(QStringLiteral("case-1"));
    edited->setDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(PostgresRecentConnection::updateRecentConnection(edited));
    // Loaded through the other function this time, which must show the same entry.
    list = PostgresRecentConnection::loadRecentConnectionsFromCloudKeychain();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->connectionId(), QStringLiteral("Case-1"));
    EXPECT_EQ(std::static_pointer_cast<PostgresRecentConnection>(list.first())->database(), QStringLiteral("shop"));
}

// Each thread saves a connection with its own id. If saving read the list, added to it and wrote
// it back without holding others off, a later write could drop an entry and the count would fall
// below 4.
TEST_F(PostgresRecentConnectionStoreTest, ConcurrentSavesKeepEachOthersEntries)
{
    QList<QThread*> threads;
    for (int index = 0; index < 4; ++index) {
        // The index is captured by value, because the loop moves on while the thread runs.
        threads.append(QThread::create([index] {
            PostgresRecentConnection::updateRecentConnection(postgresConnection(QStringLiteral("T-%1").arg(index)));
        }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        // Waiting comes first, since destroying a QThread that is still running aborts the
        // program. It also ensures that all saves are done before the count.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(PostgresRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 4);
}
