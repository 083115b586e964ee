// The saved SQL Server connection: its dictionary and archive forms with
// their defaults, the secure split, and the saved list in the test keyring.
#include "Connection/MSSQLRecentConnection.h"

#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "MorrowMSSQLCoreRegistration.h"
#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QDataStream>

#include <gtest/gtest.h>

namespace {

// Sets only the id, host and user name, so whatever else a test finds in the connection is a
// default or was set by the test itself. The id can be chosen because the store tests compare ids.
MSSQLRecentConnectionPointer mssqlConnection(const QString& connectionId = QStringLiteral("M-1"))
{
    auto connection = std::make_shared<MSSQLRecentConnection>();
    connection->setConnectionId(connectionId);
    connection->setServerHost(QStringLiteral("db1\\SALES"));
    connection->setUsername(QStringLiteral("sa"));
    return connection;
}

// The system-databases preference set for one test.
class SystemDatabasesPreference {
public:
    explicit SystemDatabasesPreference(bool value)
    {
        // The preference lives in the process-wide user defaults, so it must be set before the
        // connection that falls back on it is read.
        QBUserDefaults::standardUserDefaults().setBool(value, MSSQLRecentConnection::systemDatabasesPreferenceKey);
    }
    // Taking the key out again keeps the value from reaching tests that run later.
    ~SystemDatabasesPreference()
    {
        QBUserDefaults::standardUserDefaults().removeObjectForKey(MSSQLRecentConnection::systemDatabasesPreferenceKey);
    }
};

} // namespace

TEST(MSSQLRecentConnection, UnsetOptionsWriteNoKeysAndMissingKeysReadTheirDefaults)
{
    const QVariantMap bare = mssqlConnection()->dictionaryRepresention();
    // These options are written only once they have a value, so a reader can tell an unset option
    // from one set to false or 0.
    for (const char* key : {"hiddenSchemas", "tdsVersion", "useNTLMv2", "database", "serverPort", "rememberPassword", "password",
                            "trustedCAFile"})
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;
    EXPECT_EQ(bare.value(QStringLiteral("type")), QStringLiteral("MSSQL"));
    // These are written even when nobody has set them, so a saved connection does not depend on
    // the defaults in force when it is read.
    for (const char* key : {"dumbAuthenticationType", "enableSystemDatabases", "hideDatabasesUserCannotAccess", "encryptionLevel",
                            "enableTLSv1"})
        EXPECT_TRUE(bare.contains(QLatin1String(key))) << key;
    // An empty list of hidden schemas is not written either.
    MSSQLRecentConnectionPointer empty = mssqlConnection();
    empty->setHiddenSchemas(QStringList());
    EXPECT_FALSE(empty->dictionaryRepresention().contains(QStringLiteral("hiddenSchemas")));

    struct Case {
        const char* name;
        QVariantMap dictionary;
        bool enableSystemDatabases;
        quint64 encryptionLevel;
        bool enableTLSv1;
        QString password;
    };
    // With the preference at true, the first case can get true only from it, while the stored 0 in
    // the second must override it.
    const SystemDatabasesPreference preference(true);
    const QString remember = QStringLiteral("rememberPassword");
    const QString password = QStringLiteral("password");
    // A password is taken only if it is present and remembering is on. With "pw" stored but
    // remembering off, the connection reads back without a password.
    const Case cases[] = {
        // Without the keys: the preference, the checked level and no TLS 1.0.
        {"nothing stored", {}, true, 0, false, QString()},
        {"stored values", {{QStringLiteral("enableSystemDatabases"), 0}, {QStringLiteral("encryptionLevel"), 2},
                           {QStringLiteral("enableTLSv1"), true}}, false, 2, true, QString()},
        {"password without remembering", {{password, QStringLiteral("pw")}, {remember, false}}, true, 0, false, QString()},
        {"remembered without a password", {{remember, true}}, true, 0, false, QString()},
        {"remembered password", {{password, QStringLiteral("pw")}, {remember, true}}, true, 0, false, QStringLiteral("pw")},
    };
    for (const Case& test : cases) {
        const MSSQLRecentConnectionPointer read = MSSQLRecentConnection::connectionFromDictionary(test.dictionary);
        // The option is an integer, so it is reduced to zero or not zero before the comparison.
        EXPECT_EQ(read->enableSystemDatabases() != 0, test.enableSystemDatabases) << test.name;
        EXPECT_EQ(read->encryptionLevel(), test.encryptionLevel) << test.name;
        EXPECT_EQ(read->enableTLSv1(), test.enableTLSv1) << test.name;
        EXPECT_EQ(read->password(), test.password) << test.name;
        // None of the dictionaries has these keys, so the three optional values must stay unset
        // and not turn into 0, false or an empty list.
        EXPECT_FALSE(read->tdsVersion() || read->useNTLMv2() || read->hiddenSchemas()) << test.name;
    }
}

TEST(MSSQLRecentConnection, TheSecureSplitTakesThePasswordsOutAndBothPartsGiveTheConnectionBack)
{
    MSSQLRecentConnectionPointer connection = mssqlConnection();
    // Without this flag the password would be dropped on reading, and the round trip below could
    // not give the same dictionary.
    connection->setRememberPassword(true);
    connection->setPassword(QStringLiteral("pw"));
    connection->setServerPort(1500);
    connection->setDatabase(QStringLiteral("Sales"));
    connection->setAuthenticationType(1);
    connection->setEnableSystemDatabases(1);
    connection->setHideDatabasesUserCannotAccess(true);
    connection->setEncryptionLevel(1);
    connection->setEnableTLSv1(true);
    connection->setTdsVersion(7);
    // An explicit false differs from an unset option and must be written, as the check on the full
    // dictionary shows.
    connection->setUseNTLMv2(false);
    connection->setHiddenSchemas(QStringList{QStringLiteral("dbo"), QStringLiteral("guest")});
    connection->setTrustedCAFile(QStringLiteral("/etc/morrow/ca.pem"));
    // The tunnel has a password and a remember flag of its own, so the split has to reach into the
    // nested dictionary as well.
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(QStringLiteral("sshpw"));
    connection->setSshTunnelModel(tunnel);

    // Called without an argument, the method leaves the passwords in the result. This full form is
    // what the rebuilt connection and the copy are measured against.
    const QVariantMap full = connection->dictionaryRepresention();
    EXPECT_EQ(full.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(full.value(QStringLiteral("dumbAuthenticationType")).toLongLong(), 1);
    EXPECT_EQ(full.value(QStringLiteral("useNTLMv2")), false);
    QVariantMap secure;
    // Given a map, the method moves the passwords there. The tunnel's is renamed on the way:
    // "sshPassword" inside the tunnel details becomes "ssh-password" at the top level of the
    // secure map.
    const QVariantMap ordinary = connection->dictionaryRepresention(&secure);
    EXPECT_FALSE(ordinary.contains(QStringLiteral("password")));
    EXPECT_FALSE(ordinary.value(QStringLiteral("sshTunnelDetails")).toMap().contains(QStringLiteral("sshPassword")));
    EXPECT_EQ(secure.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(secure.value(QStringLiteral("ssh-password")), QStringLiteral("sshpw"));

    // The ordinary part builds the connection and the secure part is then laid over it. Neither is
    // enough alone, and comparing with the full form shows that nothing was lost or changed
    // between them.
    const MSSQLRecentConnectionPointer back = MSSQLRecentConnection::connectionFromDictionary(ordinary);
    back->setSecureDetails(secure);
    EXPECT_EQ(back->dictionaryRepresention(), full);
    EXPECT_EQ(std::static_pointer_cast<MSSQLRecentConnection>(connection->copy())->dictionaryRepresention(), full);

    // The details carry every option; back from them only the login kind and the shared fields come.
    const auto details = std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(connection->createDatabaseConnectionDetails());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->tdsVersion(), 7);
    EXPECT_EQ(details->useNTLMv2(), false);
    EXPECT_EQ(details->encryptionLevel(), 1u);
    EXPECT_TRUE(details->hideDatabasesUserCannotAccess());
    EXPECT_EQ(details->hiddenSchemas(), (QStringList{QStringLiteral("dbo"), QStringLiteral("guest")}));
    EXPECT_EQ(details->database(), QStringLiteral("Sales"));
    EXPECT_EQ(details->trustedCAFile(), QStringLiteral("/etc/morrow/ca.pem"));
    const MSSQLRecentConnectionPointer fromDetails = MSSQLRecentConnection::recentConnectionFromDBC(*details);
    EXPECT_EQ(fromDetails->authenticationType(), 1);
    EXPECT_EQ(fromDetails->database(), QStringLiteral("Sales"));
    // The details do hold version 7, but it is not carried back, so a round trip through details
    // loses options that the dictionary keeps.
    EXPECT_FALSE(fromDetails->tdsVersion());
    EXPECT_EQ(details->recentConnectionClass().className, QStringLiteral("MSSQLRecentConnection"));
}

TEST(MSSQLRecentConnection, TheArchiveFormKeepsEveryFieldAndReadsMissingKeysSafely)
{
    MSSQLRecentConnectionPointer connection = mssqlConnection();
    connection->setAlias(QStringLiteral("Sales"));
    connection->setRememberPassword(true);
    connection->setPassword(QStringLiteral("pw"));
    connection->setEncryptionLevel(2);
    connection->setTdsVersion(8);
    connection->setHiddenSchemas(QStringList{QStringLiteral("dbo")});
    connection->setReadOnly(true);
    // The connection passes through bytes and is compared by its dictionary. That covers the
    // remembered password too, since the archive holds it together with its flag.
    const MSSQLRecentConnectionPointer back = MSSQLRecentConnection::connectionFromArchivedData(connection->archivedData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dictionaryRepresention(), connection->dictionaryRepresention());

    // An archive of only a host: a new id, the checked level, no TLS 1.0, the preference.
    const SystemDatabasesPreference preference(true);
    // Written by hand as a plain map, because an archive made by the class would contain the keys
    // whose absence is tested here.
    QByteArray minimal;
    {
        QDataStream stream(&minimal, QIODevice::WriteOnly);
        // The stream version decides the byte layout of the map, so it is fixed and does not
        // follow the Qt release in use.
        stream.setVersion(QDataStream::Qt_6_0);
        stream << QVariantMap{{QStringLiteral("serverHost"), QStringLiteral("db1")},
                              {QStringLiteral("password"), QStringLiteral("pw")}};
    }
    const MSSQLRecentConnectionPointer read = MSSQLRecentConnection::connectionFromArchivedData(minimal);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->connectionId().isEmpty());
    EXPECT_EQ(read->encryptionLevel(), 0u);
    EXPECT_FALSE(read->enableTLSv1());
    EXPECT_EQ(read->enableSystemDatabases(), 1u);
    // The archive has a password but no remember flag. The missing flag counts as off, so the
    // password is dropped, as with a dictionary.
    EXPECT_EQ(read->password(), QString());
    // The id is made anew on each reading, so the same bytes read twice give two different
    // connections.
    EXPECT_NE(MSSQLRecentConnection::connectionFromArchivedData(minimal)->connectionId(), read->connectionId());
    // Bytes that are no archive give a null pointer and not a connection full of defaults.
    EXPECT_FALSE(MSSQLRecentConnection::connectionFromArchivedData(QByteArray("not an archive")));
}

namespace {

// Base for tests that save to the keyring. Registration comes first, then the check for the
// keyring setting, and only then are the stores made.
class MSSQLRecentConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMSSQLCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    // Optional so that the stores can be created in SetUp after the check and not together with
    // the fixture. They last until the fixture is destroyed.
    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(MSSQLRecentConnectionStoreTest, AnIdDifferingInCaseUpdatesTheStoredEntryAndAnUnknownIdRemovesNothing)
{
    MSSQLRecentConnectionPointer saved = mssqlConnection(QStringLiteral("Case-1"));
    saved->setRememberPassword(true);
    saved->setPassword(QStringLiteral("pw"));
    ASSERT_TRUE(MSSQLRecentConnection::updateRecentConnection(saved));
    SQLRecentConnectionList list = MSSQLRecentConnection::loadRecentConnectionsFromLocalKeychain();
    ASSERT_EQ(list.size(), 1);
    // Comparing dictionaries also covers the password, so it must have come back from the store
    // along with the ordinary fields.
    EXPECT_EQ(list.first()->dictionaryRepresention(), saved->dictionaryRepresention());

    // Only the case of the id differs from the saved one. The update must find "Case-1", replace
    // its contents and keep its stored spelling; a second entry would make the list two long.
    MSSQLRecentConnectionPointer edited = mssqlConnection(QStringLiteral("case-1"));
    edited->setDatabase(QStringLiteral("Sales"));
    ASSERT_TRUE(MSSQLRecentConnection::updateRecentConnection(edited));
    list = MSSQLRecentConnection::loadRecentConnectionsFromCloudKeychain();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->connectionId(), QStringLiteral("Case-1"));
    // The list holds general connections, so the entry is cast to reach the database field.
    EXPECT_EQ(std::static_pointer_cast<MSSQLRecentConnection>(list.first())->database(), QStringLiteral("Sales"));

    // Capturing starts just before the failing removal, so the single warning counted belongs to
    // it.
    const MorrowTest::LogCapture log;
    EXPECT_FALSE(MSSQLRecentConnection::removeConnectionById(QStringLiteral("nobody")));
    EXPECT_EQ(log.count(QStringLiteral("Warning. No connection to remove.")), 1);
    // The failed removal must leave the stored entry alone; the next one finds it by an id in yet
    // another case.
    EXPECT_EQ(MSSQLRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 1);
    EXPECT_TRUE(MSSQLRecentConnection::removeConnectionById(QStringLiteral("CASE-1")));
    EXPECT_TRUE(MSSQLRecentConnection::loadRecentConnectionsFromCloudKeychain().isEmpty());
}
