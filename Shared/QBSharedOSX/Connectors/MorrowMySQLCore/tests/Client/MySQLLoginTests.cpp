// Logins against a protocol-level fake server: what the client sends, and
// how often, when the server offers no TLS, switches the authentication
// plug-in or refuses the password. 127.0.0.2 counts as another machine.
#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"

#include "MySQL/FakeMySQLServer.h"
#include <Connections/MorrowSSHTestTunnel.h>

#include <gtest/gtest.h>

namespace {

const QString password = QStringLiteral("Secret-Pass-Phrase-42");

std::shared_ptr<MySQLDatabaseConnectionDetails> fakeDetails(const FakeMySQLServer& server, qint64 tlsChoice)
{
    auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    details->setHost(server.host());
    details->setPort(server.port());
    details->setUsername(QStringLiteral("fake"));
    details->setPassword(password);
    if (tlsChoice != MySQLSSLEnforceChoicePreferred) {
        MySQLSSLDetails ssl;
        ssl.enforceSSLMode = tlsChoice;
        details->setSslDetails(ssl);
    }
    return details;
}

struct LoginCase {
    const char* name;
    FakeMySQLServer::Login login;
    const char* address;
    qint64 tlsChoice;
    bool connects;
    // Connections the server saw, and those that got as far as a login.
    int connections;
    int logins;
    // Only on this machine may the password travel as clear text.
    bool passwordInClear;
    // Reached through the SSH test server's tunnel.
    bool tunnel = false;
};

TEST(MySQLLogin, SendsThePasswordOnlyWhereItIsSafeAndRetriesLittle)
{
    using Login = FakeMySQLServer::Login;
    const QList<LoginCase> cases{
        // No TLS on offer: another machine gets no plain retry; this one does.
        {"refused TLS, remote", Login::Accept, "127.0.0.2", MySQLSSLEnforceChoicePreferred, false, 1, 0, false},
        {"refused TLS, local", Login::Accept, "127.0.0.1", MySQLSSLEnforceChoicePreferred, true, 2, 1, false},
        {"refused TLS, required", Login::Accept, "127.0.0.1", MySQLSSLEnforceChoiceRequired, false, 1, 0, false},
        // Clear text is refused by the client's list of allowed plug-ins.
        {"clear text, remote", Login::SwitchToClearText, "127.0.0.2", MySQLSSLEnforceChoiceDisabled, false, 1, 1, false},
        {"clear text, local", Login::SwitchToClearText, "127.0.0.1", MySQLSSLEnforceChoiceDisabled, true, 1, 1, true},
        // The tunnel's end is on this machine, the server is not.
        {"clear text, tunnel", Login::SwitchToClearText, "127.0.0.2", MySQLSSLEnforceChoiceDisabled, false, 1, 1, false,
         true},
        // A wrong password costs two logins.
        {"wrong password", Login::Deny, "127.0.0.2", MySQLSSLEnforceChoiceDisabled, false, 2, 2, false},
        {"caching_sha2 switch", Login::SwitchToCachingSHA2, "127.0.0.2", MySQLSSLEnforceChoiceDisabled, true, 1, 1, false},
        {"sha256 switch", Login::SwitchToSHA256, "127.0.0.2", MySQLSSLEnforceChoiceDisabled, true, 1, 1, false},
        {"dropped", Login::Drop, "127.0.0.2", MySQLSSLEnforceChoiceDisabled, false, 1, 1, false},
    };
    for (const LoginCase& item : cases) {
        SCOPED_TRACE(item.name);
        if (item.tunnel && MorrowTest::serverAddress("MORROW_TEST_SSH").isEmpty()) {
            if (MorrowTest::runningInCI())
                ADD_FAILURE() << "MORROW_TEST_SSH is not set; scripts/test starts this server";
            continue;
        }
        FakeMySQLServer server(item.login, QHostAddress(QString::fromLatin1(item.address)));
        ASSERT_TRUE(server.isListening());
        const auto details = fakeDetails(server, item.tlsChoice);
        if (item.tunnel) {
            const auto tunnel = MorrowTest::sshTestTunnel();
            ASSERT_TRUE(tunnel) << "the SSH test server's host key cannot be read";
            details->setSshTunnelModel(tunnel);
        }
        const auto client = details->createNewClient();
        QBError error;
        EXPECT_EQ(client->connect(&error), item.connects) << error.localizedDescription().toStdString();
        if (!item.connects) {
            EXPECT_FALSE(error.isNull());
        }
        client->disconnect();
        const auto connections = server.connections();
        int logins = 0;
        for (const auto& connection : connections)
            logins += connection.sentHandshakeResponse ? 1 : 0;
        EXPECT_EQ(connections.size(), item.connections);
        EXPECT_EQ(logins, item.logins);
        EXPECT_EQ(server.allReceived().contains(password.toUtf8()), item.passwordInClear);
    }
}

// The handshake carries the program's name among the connection attributes.
TEST(MySQLLogin, TheSessionNamesItsProgram)
{
    FakeMySQLServer server(FakeMySQLServer::Login::Accept, QHostAddress(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(server.isListening());
    const auto client = fakeDetails(server, MySQLSSLEnforceChoiceDisabled)->createNewClient();
    QBError error;
    EXPECT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();
    client->disconnect();
    EXPECT_TRUE(server.allReceived().contains(QByteArray("\x0cprogram_name\x0cMorrow Bench")));
}

TEST(MySQLLogin, TheRefusedTLSErrorNamesItsCause)
{
    FakeMySQLServer server(FakeMySQLServer::Login::Accept);
    ASSERT_TRUE(server.isListening());
    QBError error;
    EXPECT_FALSE(fakeDetails(server, MySQLSSLEnforceChoicePreferred)->createNewClient()->connect(&error));
    EXPECT_EQ(error.code(), 2026);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("SSL"), Qt::CaseInsensitive))
        << error.localizedDescription().toStdString();
    // And what the user can choose.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"Do not encrypt\"")))
        << error.localizedDescription().toStdString();
}

// The tunnel ends at the SSH server; from there the session crosses a
// network, so "Try TLS" keeps to TLS there as for another machine: no plain
// retry, nothing of the login sent, and the error says what the check
// through the tunnel could not see.
TEST(MySQLLogin, ThroughTheSSHTunnelTryTLSDoesNotFallBackToPlainText)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const auto tunnel = MorrowTest::sshTestTunnel();
    ASSERT_TRUE(tunnel) << "the SSH test server's host key cannot be read";
    FakeMySQLServer server(FakeMySQLServer::Login::Accept);
    ASSERT_TRUE(server.isListening());
    const auto details = fakeDetails(server, MySQLSSLEnforceChoicePreferred);
    details->setSshTunnelModel(tunnel);
    const auto client = details->createNewClient();
    QBError error;
    EXPECT_FALSE(client->connect(&error)) << "connected in plain text through the tunnel";
    client->disconnect();
    int logins = 0;
    for (const auto& connection : server.connections())
        logins += connection.sentHandshakeResponse ? 1 : 0;
    EXPECT_EQ(server.connections().size(), 1);
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(server.allReceived().contains(password.toUtf8()));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("\"Do not encrypt\"")))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("127.0.0.1, the tunnel's end")))
        << error.localizedDescription().toStdString();

    // "Do not encrypt" is the user's own choice: it goes on inside the tunnel.
    const auto plain = fakeDetails(server, MySQLSSLEnforceChoiceDisabled);
    plain->setSshTunnelModel(tunnel);
    const auto plainClient = plain->createNewClient();
    QBError plainError;
    EXPECT_TRUE(plainClient->connect(&plainError)) << plainError.localizedDescription().toStdString();
    plainClient->disconnect();
}

} // namespace
