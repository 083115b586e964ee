/*
 * Follows a saved Snowflake connection through its forms: dictionary to recent connection, to
 * connection details, and back again, then into the local and cloud keychain lists. The first
 * tests work purely on dictionaries and look at which secrets are written, moved aside or dropped.
 * The fixture at the end adds real stores, which need the connector registered and a keyring
 * available before they are created. There one entry is saved, updated, spared from a bad update
 * and removed, each step building on the one before.
 */
#include "Connection/SnowflakeRecentConnection.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "MorrowSnowflakeCoreRegistration.h"

#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowTestSupport.h>

#include <QSize>

#include <gtest/gtest.h>

TEST(SnowflakeRecentConnection, ReadsItsDictionary)
{
    const auto bare = SnowflakeRecentConnection::connectionFromDictionary(
        {{QStringLiteral("serverHost"), QStringLiteral("acme")},
         {QStringLiteral("password"), QStringLiteral("kept?")},
         {QStringLiteral("rememberPassword"), false}});
    // Missing entries get defaults: a generated id, port 0 and the epoch as date. The password was
    // in the dictionary, yet rememberPassword is false, so it is not taken over.
    EXPECT_FALSE(bare->connectionId().isEmpty());
    EXPECT_EQ(bare->serverPort(), 0u);
    EXPECT_EQ(bare->connectionDate().toSecsSinceEpoch(), 0);
    EXPECT_EQ(bare->password(), QString(QLatin1String("")));

    const auto full = SnowflakeRecentConnection::connectionFromDictionary(
        {{QStringLiteral("connectionId"), QStringLiteral("sf-1")},
         {QStringLiteral("serverHost"), QStringLiteral("acme")},
         {QStringLiteral("serverPort"), 8443},
         {QStringLiteral("database"), QStringLiteral("Sales")},
         {QStringLiteral("warehouse"), QStringLiteral("LOAD")},
         {QStringLiteral("role"), QStringLiteral("ANALYST")},
         {QStringLiteral("extraParameters"), QVariantMap{{QStringLiteral("Authenticator"), QStringLiteral("snowflake")}}},
         {QStringLiteral("readOnly"), true}});
    const auto details =
        std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(full->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->port(), 8443u);
    EXPECT_EQ(details->database(), QStringLiteral("Sales"));
    EXPECT_EQ(details->warehouse(), QStringLiteral("LOAD"));
    EXPECT_EQ(details->role(), QStringLiteral("ANALYST"));
    EXPECT_EQ(details->extraParameters().value(QStringLiteral("Authenticator")), QStringLiteral("snowflake"));
    // The dictionary names a database but no schema, and the schema must stay empty instead of
    // being filled from "Sales".
    EXPECT_TRUE(details->currentSchema().isEmpty());
    // The details hold readOnly as a number while the recent connection holds a bool, hence the
    // comparison with zero here and EXPECT_TRUE further down.
    EXPECT_NE(details->readOnly(), 0u);
    const QVariantMap written = full->dictionaryRepresention();
    for (const char* key : {"database", "warehouse", "role", "extraParameters", "serverPort"})
        EXPECT_TRUE(written.contains(QLatin1String(key))) << key;
    // The way back from the details must keep the id: with a new one, saving the result would add
    // a second entry instead of updating the first.
    const auto back = SnowflakeRecentConnection::recentConnectionFromDBC(*details);
    EXPECT_EQ(back->connectionId(), QStringLiteral("sf-1"));
    EXPECT_EQ(back->database(), QStringLiteral("Sales"));
    EXPECT_EQ(back->role(), QStringLiteral("ANALYST"));
    EXPECT_TRUE(back->readOnly());
}

TEST(SnowflakeRecentConnection, SecureDetailsLeaveNoSecretInTheDictionary)
{
    SnowflakeRecentConnection connection;
    connection.setServerHost(QStringLiteral("acme"));
    connection.setRememberPassword(true);
    connection.setPassword(QStringLiteral("pw"));
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("jump"));
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(QStringLiteral("sshpw"));
    connection.setSshTunnelModel(tunnel);
    // Called without an argument, the dictionary carries the remembered password itself. Passing a
    // map moves the secrets there: the password under the same key, the tunnel's from
    // "sshPassword" in the nested map to "ssh-password" at the top level of the secure one.
    EXPECT_EQ(connection.dictionaryRepresention().value(QStringLiteral("password")), QStringLiteral("pw"));
    QVariantMap secure;
    const QVariantMap dictionary = connection.dictionaryRepresention(&secure);
    EXPECT_FALSE(dictionary.contains(QStringLiteral("password")));
    EXPECT_FALSE(dictionary.value(QStringLiteral("sshTunnelDetails")).toMap().contains(QStringLiteral("sshPassword")));
    EXPECT_EQ(secure.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(secure.value(QStringLiteral("ssh-password")), QStringLiteral("sshpw"));
    // Turning rememberPassword off is enough to keep the password out of the dictionary, even
    // though the object still has it set.
    connection.setRememberPassword(false);
    EXPECT_FALSE(connection.dictionaryRepresention().contains(QStringLiteral("password")));
}

TEST(SnowflakeRecentConnection, APasscodeIsSentButNeverStored)
{
    const auto connection = SnowflakeRecentConnection::connectionFromDictionary(
        {{QStringLiteral("serverHost"), QStringLiteral("acme")},
         {QStringLiteral("extraParameters"), QVariantMap{{QStringLiteral("Passcode"), QStringLiteral("493817")},
                                                         {QStringLiteral("Passcode in Password"), QString()}}}});
    const auto details =
        std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(connection->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->extraParameters().value(QStringLiteral("Passcode")), QStringLiteral("493817"));
    QVariantMap secure;
    // Three written forms are compared: plain, with secrets split off, and rebuilt from the
    // details, which do carry the passcode. The list is built before the loop starts, so the
    // secure map is already filled when it is checked after the loop.
    for (const QVariantMap& written : {connection->dictionaryRepresention(), connection->dictionaryRepresention(&secure),
                                       SnowflakeRecentConnection::recentConnectionFromDBC(*details)->dictionaryRepresention()}) {
        const QVariantMap extra = written.value(QStringLiteral("extraParameters")).toMap();
        EXPECT_FALSE(extra.contains(QStringLiteral("Passcode")));
        // Only the one-time value is filtered. The neighbouring "Passcode in Password" option has
        // a similar name and must survive, so the filter has to match the whole key and not its
        // beginning.
        EXPECT_TRUE(extra.contains(QStringLiteral("Passcode in Password")));
    }
    EXPECT_FALSE(secure.contains(QStringLiteral("Passcode")));
}

namespace {

// Gives each test that uses it a fresh set of connection stores, released together with the
// fixture object.
class SnowflakeRecentConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSnowflakeCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    // Being optional, the stores are not built with the fixture but in SetUp, after the
    // registration and the keyring requirement have run.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

// Reads the local list anew on each call, so a test sees what was really stored and not the object
// it saved. The id is compared with its exact letter case, and the result is null when no entry
// matches.
std::shared_ptr<SnowflakeRecentConnection> storedConnection(const QString& id)
{
    for (const auto& connection : SnowflakeRecentConnection::loadRecentConnectionsFromLocalKeychain())
        if (connection->connectionId() == id)
            return std::dynamic_pointer_cast<SnowflakeRecentConnection>(connection);
    return nullptr;
}

} // namespace

TEST_F(SnowflakeRecentConnectionStoreTest, SavesUpdatesAndRemovesInBothStores)
{
    auto saved = std::make_shared<SnowflakeRecentConnection>();
    saved->setConnectionId(QStringLiteral("SF-1"));
    saved->setServerHost(QStringLiteral(" acme "));
    saved->setUsername(QStringLiteral("ann"));
    saved->setDatabase(QStringLiteral("Sales"));
    saved->setRememberPassword(true);
    saved->setPassword(QStringLiteral("p@ss"));
    ASSERT_TRUE(SnowflakeRecentConnection::updateRecentConnection(saved));
    auto stored = storedConnection(QStringLiteral("SF-1"));
    ASSERT_TRUE(stored);
    // The host was set as " acme ", so the blanks around it are gone by the time it is read back.
    EXPECT_EQ(stored->serverHost(), QStringLiteral("acme"));
    EXPECT_EQ(stored->password(), QStringLiteral("p@ss"));
    EXPECT_EQ(SnowflakeRecentConnection::loadRecentConnectionsFromCloudKeychain().size(), 1);

    // An id differing in letter case updates the entry, every field with it.
    auto update = std::dynamic_pointer_cast<SnowflakeRecentConnection>(saved->copy());
    update->setConnectionId(QStringLiteral("sf-1"));
    update->setReadOnly(true);
    update->setRole(QStringLiteral("ANALYST"));
    ASSERT_TRUE(SnowflakeRecentConnection::updateRecentConnection(update));
    ASSERT_EQ(SnowflakeRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 1);
    // The update used "sf-1", yet the exact comparison in storedConnection still finds "SF-1": the
    // entry keeps the spelling of its first save.
    stored = storedConnection(QStringLiteral("SF-1"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->readOnly());
    EXPECT_EQ(stored->role(), QStringLiteral("ANALYST"));

    // A list that cannot become JSON is never stored: the saved one stays.
    auto broken = std::dynamic_pointer_cast<SnowflakeRecentConnection>(saved->copy());
    // This copy comes from saved and so has the id "SF-1" again, which makes it an update of the
    // existing entry and not a new one.
    broken->setExtraParameters({{QStringLiteral("size"), QSize(1, 2)}});
    QBError error;
    EXPECT_FALSE(SnowflakeRecentConnection::updateRecentConnection(broken, &error));
    EXPECT_FALSE(error.isNull());
    stored = storedConnection(QStringLiteral("SF-1"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->extraParameters().isEmpty());
    // The readOnly flag came from the earlier update and was not set on the object broken was
    // copied from. Finding it still true shows that the refused save left the previous entry
    // whole.
    EXPECT_TRUE(stored->readOnly());

    // Removal ignores the letter case of the id as well. A second removal finds nothing and
    // reports false instead of passing as done.
    ASSERT_TRUE(SnowflakeRecentConnection::removeConnectionById(QStringLiteral("sf-1")));
    EXPECT_TRUE(SnowflakeRecentConnection::loadRecentConnectionsFromLocalKeychain().isEmpty());
    EXPECT_FALSE(SnowflakeRecentConnection::removeConnectionById(QStringLiteral("sf-1")));
}
