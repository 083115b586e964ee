/*
 * Checks how a saved connection turns into a dictionary and back, and where its passwords go on
 * the way. The fixture registers the test classes and captures the log; most tests then build a
 * TestRecentConnection, write it out, read it back and compare fields. When a caller passes a map
 * for secure details, the passwords move there and the main dictionary must be free of them.
 * Further tests cover parsing JSON lists, copying, building connection details, icon sizes and
 * which classes are listed.
 */
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowLoadedClasses.h"
#include "Connections/SQLRecentConnection.h"
#include "LogCapture.h"
#include <QBCore/Platform/QBError.h>
#include "SSH/MorrowSSHTunnelModel.h"
#include "TestRecentConnections.h"

#include <QGuiApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace ConnectionsTest;

namespace {

// Each secret has its own number, so a value restored into the wrong field fails its comparison.
// They share the word Secret, which lets one text search notice a leaked piece of them.
const QString kPassword = QStringLiteral("pw-Secret-1");
const QString kSshPassword = QStringLiteral("ssh-Secret-2");
const QString kKeyPassword = QStringLiteral("phrase-Secret-3");
const QByteArray kKeyData = "-----BEGIN KEY----- key-Secret-4";
const QString kClientKeyPassword = QStringLiteral("client-Secret-5");

// Fills every place a secret can sit: the connection, its client key and the SSH tunnel. The
// remember flags must be on, since a connection that does not remember its password ignores a
// stored one when it is read.
std::shared_ptr<TestRecentConnection> connectionWithEverySecret(const QString& className)
{
    auto connection = makeConnection(className, QStringLiteral("db.example.com"));
    connection->setRememberPassword(true);
    connection->setPassword(kPassword);
    connection->clientKeyPassword = kClientKeyPassword;
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("bastion"));
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(kSshPassword);
    tunnel->setStoreKeyIn_iCloud(true);
    tunnel->setSshPrivateKeyData(kKeyData);
    tunnel->setSshPrivateKeyPassword(kKeyPassword);
    connection->setSshTunnelModel(tunnel);
    return connection;
}

class SQLRecentConnectionTest : public ::testing::Test {
protected:
    // Lookups by class name need the registration: TestRecentConnection::recentConnectionClass()
    // calls value() on the result, which throws for an unknown name.
    void SetUp() override { registerTestClasses(); }
    LogCapture log;
};

} // namespace

TEST_F(SQLRecentConnectionTest, BaseDictionaryHasSixKeysWithEmptyTextsAndTrimmedHost)
{
    auto connection = std::make_shared<TestRecentConnection>(QStringLiteral("MySQLRecentConnection"));
    connection->setConnectionId(QStringLiteral("ID-1"));
    // The qualified call bypasses the override in TestRecentConnection, so the keys are those of
    // the base class alone.
    QVariantMap dictionary = connection->SQLRecentConnection::dictionaryRepresention();
    // QVariantMap keeps its keys sorted, so the expected list has to be in alphabetical order,
    // whatever order they were inserted in.
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("connectionDate"), QStringLiteral("connectionId"),
                                               QStringLiteral("readOnly"), QStringLiteral("serverHost"),
                                               QStringLiteral("type"), QStringLiteral("username")}));
    EXPECT_EQ(dictionary.value(QStringLiteral("username")), QStringLiteral(""));
    EXPECT_EQ(dictionary.value(QStringLiteral("serverHost")), QStringLiteral(""));
    EXPECT_EQ(dictionary.value(QStringLiteral("connectionDate")).toDouble(), 0.0);
    EXPECT_EQ(dictionary.value(QStringLiteral("type")), QStringLiteral("MySQL"));

    // The blanks and the newline around the host disappear when the dictionary is written. The
    // date comes out as seconds since 1970, and as 0 when none was set.
    connection->setServerHost(QStringLiteral("  db.local\n"));
    connection->setConnectionDate(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    dictionary = connection->SQLRecentConnection::dictionaryRepresention();
    EXPECT_EQ(dictionary.value(QStringLiteral("serverHost")), QStringLiteral("db.local"));
    EXPECT_EQ(dictionary.value(QStringLiteral("connectionDate")).toDouble(), 1700000000.0);
}

TEST_F(SQLRecentConnectionTest, DictionaryRoundTripKeepsFieldsAndReadsPasswordOnlyWhenRemembered)
{
    auto connection = connectionWithEverySecret(QStringLiteral("PostgresRecentConnection"));
    connection->setAlias(QStringLiteral("Prod"));
    connection->setTabColorHex(QStringLiteral("#ff0000"));
    connection->setServerPort(6543);
    connection->setReadOnly(true);
    connection->setConnectionSessionParameters({{QStringLiteral("search_path"), QStringLiteral("app")}});
    // The extra 250 ms make this 1700000000.25 in seconds, a fraction a double holds exactly. The
    // equality check on the date below would fail if the milliseconds were dropped.
    connection->setConnectionDate(QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC));
    connection->database = QStringLiteral("orders");

    const QVariantMap dictionary = connection->dictionaryRepresention();
    // Without a map for secure details, the password stays in the dictionary itself.
    EXPECT_EQ(dictionary.value(QStringLiteral("password")), kPassword);
    auto read = TestRecentConnection::fromDictionary(QStringLiteral("PostgresRecentConnection"), dictionary);
    EXPECT_EQ(read->alias(), QStringLiteral("Prod"));
    EXPECT_EQ(read->tabColorHex(), QStringLiteral("#ff0000"));
    EXPECT_EQ(read->serverPort(), 6543u);
    EXPECT_TRUE(read->readOnly());
    EXPECT_EQ(read->password(), kPassword);
    EXPECT_EQ(read->connectionDate(), connection->connectionDate());
    EXPECT_EQ(read->connectionSessionParameters(), connection->connectionSessionParameters());
    EXPECT_EQ(read->sshTunnelModel()->sshPassword(), kSshPassword);
    EXPECT_EQ(read->database, QStringLiteral("orders"));

    // The password is still in this map and just the flag differs, so the empty result shows that
    // the reader ignores a password that is not to be remembered.
    QVariantMap forgotten = dictionary;
    forgotten.insert(QStringLiteral("rememberPassword"), false);
    EXPECT_EQ(TestRecentConnection::fromDictionary(QStringLiteral("PostgresRecentConnection"), forgotten)->password(), QString());
}

// Every registered saved-connection class hands out an export dictionary
// without any secret, and the secure details bring them all back.
TEST_F(SQLRecentConnectionTest, ExportStripsEverySecretOfEveryRegisteredType)
{
    const QList<MorrowRecentConnectionClass> classes = MorrowConnectionPersistance::connectionClasses();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GE(classes.size(), 3);
    for (const MorrowRecentConnectionClass& recentConnectionClass : classes) {
        SCOPED_TRACE(recentConnectionClass.className.toStdString());
        // Goes through the factory registered for the class rather than fromDictionary, so the
        // connection under test was itself read from a full dictionary. Either cast yields null on
        // a wrong type, which the assertion below catches.
        auto connection = std::dynamic_pointer_cast<TestRecentConnection>(std::dynamic_pointer_cast<SQLRecentConnection>(
            recentConnectionClass.connectionFromDictionary(
                connectionWithEverySecret(recentConnectionClass.className)->dictionaryRepresention())));
        ASSERT_TRUE(connection);
        QVariantMap secure;
        const QVariantMap exported = connection->dictionaryRepresention(&secure);
        // As JSON text, nested maps such as the tunnel's are searched along with the top level, so
        // a secret is found at whatever depth it sits.
        const QString text = QString::fromUtf8(QJsonDocument::fromVariant(exported).toJson());
        // The key is looked for in base64 as well, because the word Secret cannot be read in that
        // form.
        for (const QString& secret : {kPassword, kSshPassword, kKeyPassword, kClientKeyPassword,
                                      QString::fromLatin1(kKeyData.toBase64()), QStringLiteral("Secret")})
            EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
        EXPECT_EQ(secure.value(QStringLiteral("password")), kPassword);
        EXPECT_EQ(secure.value(QStringLiteral("ssh-password")), kSshPassword);

        // The order matters: setSecureDetails takes a password just for a connection that
        // remembers it, and that flag arrives with the exported dictionary. The flag therefore has
        // to survive the export even though the password does not.
        auto restored = TestRecentConnection::fromDictionary(recentConnectionClass.className, exported);
        restored->setSecureDetails(secure);
        EXPECT_EQ(restored->password(), kPassword);
        EXPECT_EQ(restored->clientKeyPassword, kClientKeyPassword);
        EXPECT_EQ(restored->sshTunnelModel()->sshPassword(), kSshPassword);
        EXPECT_EQ(restored->sshTunnelModel()->sshPrivateKeyPassword(), kKeyPassword);
        EXPECT_EQ(restored->sshTunnelModel()->sshPrivateKeyData(), kKeyData);
    }
}

TEST_F(SQLRecentConnectionTest, SecureDetailsOfRememberedEmptyAndForgottenPasswords)
{
    auto connection = makeConnection(QStringLiteral("MySQLRecentConnection"), QStringLiteral("h"));
    connection->setRememberPassword(true);
    QVariantMap secure;
    connection->dictionaryRepresention(&secure);
    // A remembered password that was never typed is handed out as empty text.
    EXPECT_EQ(secure.value(QStringLiteral("password")), QStringLiteral(""));

    connection->setRememberPassword(false);
    connection->setPassword(QStringLiteral("typed"));
    // The map is reused on purpose of the check: it still holds the password entry from the call
    // above, so its absence afterwards shows that old entries do not linger.
    connection->dictionaryRepresention(&secure);
    EXPECT_FALSE(secure.contains(QStringLiteral("password")));
    // With the flag off, a password from the secure details is ignored and the typed one stays.
    connection->setSecureDetails({{QStringLiteral("password"), QStringLiteral("other")}});
    EXPECT_EQ(connection->password(), QStringLiteral("typed"));
}

TEST_F(SQLRecentConnectionTest, ConnectionsFromJSON)
{
    // The class passed along serves as the default for entries that name no type. Dereferencing
    // the lookup result relies on the registration done in SetUp.
    const MorrowRecentConnectionClass mysql = *MorrowLoadedClasses::recentConnectionClassNamed(QStringLiteral("MySQLRecentConnection"));
    // Valid JSON without any connection in it, be it an empty array or a bare number, gives an
    // empty list. Text that cannot be parsed gives no list at all and fills the error.
    EXPECT_EQ(SQLRecentConnection::connectionsFromJSON(QStringLiteral("[]"), mysql)->size(), 0);
    EXPECT_EQ(SQLRecentConnection::connectionsFromJSON(QStringLiteral("42"), mysql)->size(), 0);
    QBError error;
    EXPECT_FALSE(SQLRecentConnection::connectionsFromJSON(QStringLiteral("{not json"), mysql, &error));
    EXPECT_FALSE(error.isNull());

    // Entry a has no type and becomes MySQL by default, b names a type with no registered class
    // and is skipped with a log message, and c follows its own type. Two connections remain, in
    // their original order.
    const QString text = QStringLiteral(R"([{"connectionId":"a","serverHost":"h1"},
        {"connectionId":"b","type":"MongoDB"},
        {"connectionId":"c","type":"PostgreSQL","serverHost":"h3"}])");
    const auto connections = SQLRecentConnection::connectionsFromJSON(text, mysql);
    ASSERT_EQ(connections->size(), 2);
    EXPECT_EQ(connections->at(0)->recentConnectionClass().className, QStringLiteral("MySQLRecentConnection"));
    EXPECT_EQ(connections->at(1)->recentConnectionClass().className, QStringLiteral("PostgresRecentConnection"));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Skipping connection of type: MongoDB. no class found.")));

    // A lone object is accepted as a list of one.
    const auto single = SQLRecentConnection::connectionsFromJSON(QStringLiteral(R"({"connectionId":"x"})"), mysql);
    ASSERT_EQ(single->size(), 1);
    EXPECT_EQ(single->first()->connectionId(), QStringLiteral("x"));

    QBError typeError;
    // Asked for a single dictionary, the persistence object returns nothing and reports the
    // unknown type through the error, worded like the log message above.
    EXPECT_FALSE(MorrowConnectionPersistance::sharedInstance().recentConnectionFromDictionary(
        {{QStringLiteral("type"), QStringLiteral("Nope")}}, &typeError));
    EXPECT_EQ(typeError.localizedDescription(), QStringLiteral("Skipping connection of type: Nope. no class found."));
}

TEST_F(SQLRecentConnectionTest, CopiesShareNothingMutableAndDetailsCarryTheFields)
{
    auto connection = connectionWithEverySecret(QStringLiteral("MySQLRecentConnection"));
    connection->setServerPort(3307);
    connection->setReadOnly(true);
    auto copy = std::dynamic_pointer_cast<TestRecentConnection>(connection->copy());
    ASSERT_TRUE(copy);
    // Changes the tunnel of the copy to show that the original has a tunnel object of its own.
    copy->sshTunnelModel()->setSshHost(QStringLiteral("elsewhere"));
    EXPECT_EQ(connection->sshTunnelModel()->sshHost(), QStringLiteral("bastion"));
    EXPECT_EQ(copy->clientKeyPassword, kClientKeyPassword);

    const std::shared_ptr<MorrowDBC> details = connection->createDatabaseConnectionDetails();
    EXPECT_EQ(details->connectionId(), connection->connectionId());
    EXPECT_EQ(details->host(), QStringLiteral("db.example.com"));
    EXPECT_EQ(details->port(), 3307u);
    EXPECT_EQ(details->password(), kPassword);
    EXPECT_EQ(details->readOnly(), 1u);
    EXPECT_EQ(details->sshTunnelModel()->sshHost(), QStringLiteral("bastion"));
    // Compares the pointers, not the contents: the details carry the same tunnel settings in a
    // separate object, so editing one leaves the other alone.
    EXPECT_NE(details->sshTunnelModel(), connection->sshTunnelModel());
}

TEST_F(SQLRecentConnectionTest, IconsAreTheApplicationIconSized)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::red);
    // The source is 64 pixels wide, so one size needs shrinking and the other enlarging. QIcon
    // does not enlarge a pixmap by itself, which makes the 256 case the telling one.
    QGuiApplication::setWindowIcon(QIcon(pixmap));
    EXPECT_EQ(SQLRecentConnection::icon32().size(), QSize(32, 32));
    EXPECT_EQ(SQLRecentConnection::iconLarge().size(), QSize(256, 256));
    // The window icon belongs to the whole application, so it is cleared again for the tests that
    // follow.
    QGuiApplication::setWindowIcon(QIcon());
}

TEST_F(SQLRecentConnectionTest, PlatformVariantsAreNotConnectionClasses)
{
    QStringList names;
    for (const MorrowRecentConnectionClass& recentConnectionClass : MorrowConnectionPersistance::connectionClasses())
        names << recentConnectionClass.className;
    EXPECT_TRUE(names.contains(QStringLiteral("SQLiteRecentConnection")));
    EXPECT_TRUE(names.contains(QStringLiteral("MySQLRecentConnection")));
    // This class is registered with MySQLRecentConnection as its superclass and with the same type
    // and list key. Listing it too would show MySQL twice.
    EXPECT_FALSE(names.contains(QStringLiteral("MySQLRecentConnection_macOS")));
}
