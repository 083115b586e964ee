/*
 * Checks what connection details can do without a server: read a host and port from text, pass on
 * a changed password, copy and describe themselves, and take a database from a path.
 * ScriptedDBC::make gives details with an identifier and with the username, database and host that
 * later expectations read back. Password changes travel as notifications matched by identifier, so
 * that test keeps several objects alive at once. Operations without an answer in the base class
 * are covered by death tests.
 */
#include "Scripted/ScriptedClient.h"

#include "Client/MorrowDBC.h"
#include "SSH/MorrowSSHTunnelModel.h"

#include <gtest/gtest.h>

namespace {

// One server text with the port the user typed, followed by the host and port expected from them.
// A userPort of 0 counts as none.
struct HostCase {
    const char* server;
    quint64 userPort;
    const char* host;
    quint64 port;
};

} // namespace

TEST(MorrowDBCTests, HostAndPortFromAServerText)
{
    ScriptedDBC dbc; // default port 5432
    dbc.scriptedDefaultPort = 5432;
    // A port typed by the user wins over the one in the text: "dbhost:3306" with 3307 gives 3307.
    // Without either, the default 5432 is used. Only the last part is split off, so "a:1,b:2"
    // gives the host "a:1,b" and port 2, while the addresses "::1" and "[fe80::1]" stay whole.
    const HostCase cases[] = {
        {"dbhost: 5432", 0, "dbhost", 5432},
        {"dbhost:3306", 3307, "dbhost", 3307},
        {"dbhost,1433", 0, "dbhost", 1433},
        {"  dbhost:6000 \n", 0, "dbhost", 6000},
        {"[fe80::1]", 0, "[fe80::1]", 5432},
        {"::1", 0, "::1", 5432},
        {"10.0.0.5", 0, "10.0.0.5", 5432},
        {"   ", 0, "", 5432},
        {"   ", 7000, "", 7000},
        {"dbhost", 0, "dbhost", 5432},
        {"a:1,b:2", 0, "a:1,b", 2},
    };
    for (const HostCase& c : cases) {
        // Starts with a text no case expects, so a host that getHost fails to write shows up as an
        // error.
        QString host = QStringLiteral("untouched");
        quint64 port = 0;
        dbc.getHost(&host, &port, QString::fromUtf8(c.server), c.userPort);
        EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.server;
        EXPECT_EQ(port, c.port) << c.server;
    }

    // A blank server text leaves the host alone and gives the default port.
    QString host = QStringLiteral("kept");
    quint64 port = 0;
    // A null text differs from one made of spaces: the spaces above set the host to an empty
    // string, while here it keeps its old value.
    dbc.getHost(&host, &port, QString(), 0);
    EXPECT_EQ(host, QStringLiteral("kept"));
    EXPECT_EQ(port, 5432u);
}

TEST(MorrowDBCTests, PasswordChangesReachEveryCopyOfTheConnection)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn-1"));
    dbc->setPassword(QStringLiteral("old"));
    // The copy carries the same identifier, and that is what the notification is matched on, so it
    // changes along with the original.
    const auto copy = dbc->copyWithZone();
    const auto other = ScriptedDBC::make(QStringLiteral("conn-2"));
    other->setPassword(QStringLiteral("other"));

    // The passwords are read straight after this call, with no event loop run in between, so every
    // receiver has to be updated before it returns.
    MorrowDBC::postPasswordChangedNotification(QStringLiteral("conn-1"), QStringLiteral("new"));
    EXPECT_EQ(dbc->password(), QStringLiteral("new"));
    EXPECT_EQ(copy->password(), QStringLiteral("new"));
    EXPECT_EQ(other->password(), QStringLiteral("other"));

    // Details without an identifier take only a notification without one.
    const auto anonymous = std::make_shared<ScriptedDBC>();
    MorrowDBC::postPasswordChangedNotification(QStringLiteral("conn-2"), QStringLiteral("x"));
    EXPECT_TRUE(anonymous->password().isNull());
    MorrowDBC::postPasswordChangedNotification(QString(), QStringLiteral("y"));
    EXPECT_EQ(anonymous->password(), QStringLiteral("y"));
    // A notification without an identifier does not go to everyone: details that have one keep
    // their password.
    EXPECT_EQ(dbc->password(), QStringLiteral("new"));
}

TEST(MorrowDBCTests, CopyCarriesEveryField)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    dbc->setClientUUID(QStringLiteral("tab"));
    dbc->setIsSampleDBC(true);
    dbc->setReadOnly(1);
    dbc->setAlias(QStringLiteral("Prod"));
    dbc->setPassword(QStringLiteral("secret"));
    dbc->setPort(6543);
    dbc->setConnectionSessionPreferences({{QStringLiteral("k"), 1}});
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("jump"));
    dbc->setSshTunnelModel(tunnel);
    // This change comes after the tunnel was handed over. The "jump" expected below therefore
    // holds only if the details took a copy and not the shared object.
    tunnel->setSshHost(QStringLiteral("changed later"));

    const auto copy = dbc->copyWithZone();
    // typeid of the dereferenced pointer gives the real class, so a copy made as a plain MorrowDBC
    // would fail here.
    EXPECT_EQ(typeid(*copy), typeid(ScriptedDBC));
    EXPECT_EQ(copy->clientUUID(), QStringLiteral("tab"));
    EXPECT_TRUE(copy->isSampleDBC());
    EXPECT_EQ(copy->readOnly(), 1u);
    EXPECT_EQ(copy->alias(), QStringLiteral("Prod"));
    // Username, database and host are not set in this test; the values expected for them come from
    // ScriptedDBC::make.
    EXPECT_EQ(copy->username(), QStringLiteral("alice"));
    EXPECT_EQ(copy->password(), QStringLiteral("secret"));
    EXPECT_EQ(copy->database(), QStringLiteral("sales"));
    EXPECT_EQ(copy->host(), QStringLiteral("dbhost"));
    EXPECT_EQ(copy->port(), 6543u);
    EXPECT_EQ(copy->connectionSessionPreferences().value(QStringLiteral("k")).toInt(), 1);
    ASSERT_TRUE(copy->sshTunnelModel());
    EXPECT_EQ(copy->sshTunnelModel()->sshHost(), QStringLiteral("jump"));
    // Compares pointers, not contents: the copy has to hold a tunnel object of its own.
    EXPECT_NE(copy->sshTunnelModel(), dbc->sshTunnelModel());
}

TEST(MorrowDBCTests, DescriptionAndPoolIdentifierHoldNoSecret)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    // Every secret in this test contains "hunter2", so one search covers the database password,
    // the SSH password, the key password and the key data.
    dbc->setPassword(QStringLiteral("hunter2-db"));
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshUsername(QStringLiteral("jumper"));
    tunnel->setSshHost(QStringLiteral("jump"));
    tunnel->setSshPassword(QStringLiteral("hunter2-ssh"));
    tunnel->setSshPrivateKeyPassword(QStringLiteral("hunter2-key"));
    tunnel->setSshPrivateKeyData("-----BEGIN hunter2");
    dbc->setSshTunnelModel(tunnel);
    for (const QString& text : {dbc->description(), dbc->poolIdentifier()}) {
        EXPECT_FALSE(text.contains(QStringLiteral("hunter2"))) << qPrintable(text);
        // The SSH port was never set and shows as 0. What follows the bracket is left open.
        EXPECT_TRUE(text.contains(QStringLiteral("(ssh jumper@jump:0 ["))) << qPrintable(text);
    }
    const QString before = dbc->description();
    dbc->setPassword(QStringLiteral("another"));
    // The same text after a password change shows that the password leaves no trace in it, not
    // even in a derived form.
    EXPECT_EQ(dbc->description(), before);
}

TEST(MorrowDBCTests, DatabasePathFromThePicker)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    // An empty path changes nothing, so the database given by make stays.
    dbc->updateDBCPath({});
    EXPECT_EQ(dbc->database(), QStringLiteral("sales"));
    // A first part equal to the connection's identifier stands for the connection, and the
    // database is the part after it: "archive" here. In the next call "other" is not the
    // identifier, so it is the database itself.
    dbc->updateDBCPath({QStringLiteral("conn"), QStringLiteral("archive"), QStringLiteral("public")});
    EXPECT_EQ(dbc->database(), QStringLiteral("archive"));
    dbc->updateDBCPath({QStringLiteral("other")});
    EXPECT_EQ(dbc->database(), QStringLiteral("other"));
    // The identifier alone names no database, so the old one is cleared to null and not kept.
    dbc->updateDBCPath({QStringLiteral("conn")});
    EXPECT_TRUE(dbc->database().isNull());
}

TEST(MorrowDBCTests, BaseAnswers)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    EXPECT_TRUE(dbc->defaultSchemas().isEmpty());
    EXPECT_TRUE(dbc->connectedWithDetails().isEmpty());
    EXPECT_TRUE(dbc->secondaryDetailsDisplay().isEmpty());
    // QString tells empty from null, and the answer here has to be an empty string that is not
    // null.
    EXPECT_FALSE(dbc->secondaryDetailsDisplay().isNull());
    EXPECT_TRUE(dbc->canChangeDatabase());
    EXPECT_FALSE(dbc->isSSLConfigured());
    EXPECT_FALSE(dbc->tempTablesHaveHashPrefix());
    EXPECT_EQ(dbc->databaseCaseSensitivityMode(), 0);
    EXPECT_EQ(MorrowDBC::passwordChangedNotificationName(),
              QStringLiteral("com.morrow.bench.passwordChangedNotificationName"));
    EXPECT_TRUE(dbc->createPortTesterWithHost(QStringLiteral("dbhost"), 5432));
    EXPECT_TRUE(dbc->createCopyAsInsertHelper());
    EXPECT_TRUE(dbc->createTTAutocompleteHelerLoader());
}

TEST(MorrowDBCDeathTest, AbstractOperationsNameTheClassAndOperation)
{
    EXPECT_DEATH(MorrowDBC().createNewClient(), "MorrowDBC:createNewClient must be overridden in a subclass/category");
    EXPECT_DEATH(MorrowDBC().sqlKeywords(), "MorrowDBC:sqlKeywords must be overridden");
    // The message has to carry the class of the object, SplitterlessDBC, though the class adds
    // nothing to MorrowDBC but its name.
    class SplitterlessDBC : public MorrowDBC {};
    EXPECT_DEATH(SplitterlessDBC().createQuerySplitter(true), "SplitterlessDBC:createQuerySplitter: must be overridden");
}
