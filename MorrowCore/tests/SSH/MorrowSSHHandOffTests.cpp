/*
 * Drives a scripted database client through a real SSH tunnel. The host key is put in the
 * known-hosts store first, because the tunnel checks it on connecting. The tests then connect on a
 * worker, directly or through the connection pool, and check the forwarded traffic, the host-key
 * questions or the error. Open tunnels are shared by the process, so the tests close them at their
 * end.
 */
#include "Scripted/ScriptedClient.h"

#include "MorrowTestSupport.h"
#include "Pool/MorrowDatabaseConnectionPool.h"
#include "SSH/MorrowSSHFingerprintHelper.h"
#include "SSH/MorrowSSHTunnelModel.h"
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>
#include "Client/MorrowDatabaseClientDelegate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTcpSocket>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

#include <mutex>

namespace {

struct Endpoint {
    QString host;
    quint16 port = 0;
};

// Expects "host:port". A missing or unreadable port becomes 0, since toUInt answers 0 on failure.
Endpoint endpoint(const char* variable)
{
    const QString address = MorrowTest::serverAddress(variable);
    return {address.section(QLatin1Char(':'), 0, 0), quint16(address.section(QLatin1Char(':'), 1).toUInt())};
}

// The test server's host key as the tunnel reports it.
QString testServerFingerprint()
{
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    if (!hostKey.open(QIODevice::ReadOnly))
        return {};
    // An OpenSSH public key line holds the type, the base64 key and an optional comment.
    // simplified drops the line end and doubled spaces, so the split gives no empty fields between
    // them.
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return {};
    // The digest covers the decoded key bytes, not their base64 text. toHex(':') puts a colon
    // between bytes, giving a form like "ssh-ed25519 sha256:00:11:22".
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
    return QString::fromLatin1(fields.at(0)) + QStringLiteral(" sha256:") + QString::fromLatin1(digest.toHex(':'));
}

// Trusts the test server's host key the way the connection window does.
void trustTestServer(const Endpoint& ssh)
{
    const QString fingerprint = testServerFingerprint();
    // Empty means the key file could not be opened or had fewer than two fields. ASSERT macros
    // return without a value, which is why this function is void.
    ASSERT_FALSE(fingerprint.isEmpty());
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(fingerprint, ssh.host, ssh.port);
}

// Answers the two host-key questions with a refusal and notes which was asked, for which host.
class HostKeyQuestions : public MorrowDatabaseClientDelegate {
public:
    std::optional<QString> databaseClientRequestNewPassword(MorrowDatabaseClient&, bool* cancelled) override
    {
        *cancelled = true;
        return std::nullopt;
    }
    bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&, const QString& host, qint64,
                                        std::function<void(bool)> completion) override
    {
        note(QStringLiteral("new host ") + host);
        completion(false);
        return true;
    }
    bool sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&, const QStringList&,
                                               const QString& host, qint64, std::function<void(bool)> completion) override
    {
        note(QStringLiteral("changed key of ") + host);
        completion(false);
        return true;
    }
    QStringList asked()
    {
        // The questions may arrive on another thread than the one that reads them, so the list is
        // copied under the lock.
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    void note(const QString& question)
    {
        std::lock_guard lock(m_mutex);
        m_asked << question;
    }
    std::mutex m_mutex;
    QStringList m_asked;
};

std::shared_ptr<MorrowSSHTunnelModel> tunnelModel(const Endpoint& ssh, const QString& password)
{
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    model->setSshHost(ssh.host);
    model->setSshPort(ssh.port);
    model->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    model->setSshPassword(password);
    return model;
}

// Reads one PostgreSQL message: a type byte, a big-endian length and the body. If a wait of five
// seconds ends with fewer than five bytes there, the result is null and type keeps its former
// value.
QByteArray readMessage(QTcpSocket& socket, char* type)
{
    while (socket.bytesAvailable() < 5 && socket.waitForReadyRead(5000)) {
    }
    if (socket.bytesAvailable() < 5)
        return {};
    const QByteArray header = socket.read(5);
    *type = header.at(0);
    // The length counts its own four bytes but not the type byte, so 5 means a body of one byte.
    const qint32 length = qFromBigEndian<qint32>(header.constData() + 1) - 4;
    while (socket.bytesAvailable() < length && socket.waitForReadyRead(5000)) {
    }
    return socket.read(length);
}

// Logs in to PostgreSQL at 127.0.0.1:port and answers the first value of "SELECT 1".
QString postgresSelectOne(quint16 port, const QString& user)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return QStringLiteral("no connection: ") + socket.errorString();
    QByteArray startup;
    // The startup message has no type byte. It begins with protocol 3.0 as the bytes 0, 3, 0, 0,
    // then holds names and values that each end in a zero byte, and one more zero closes the list.
    startup.append(char(0)).append(char(3)).append(char(0)).append(char(0));
    startup.append("user").append('\0').append(user.toUtf8()).append('\0');
    startup.append("database").append('\0').append("postgres").append('\0').append('\0');
    QByteArray length(4, '\0');
    qToBigEndian<qint32>(qint32(startup.size() + 4), length.data());
    socket.write(length + startup);
    char type = 0;
    // No password is sent, so the server must let this user in without one; if it asks, the next
    // read times out and the login counts as failed. 'Z' means the server is ready for a query.
    for (QByteArray body = readMessage(socket, &type); type != 'Z'; body = readMessage(socket, &type)) {
        if (type == 'E' || body.isNull())
            return QStringLiteral("login failed");
    }
    QByteArray query("SELECT 1");
    query.append('\0');
    QByteArray message("Q");
    QByteArray queryLength(4, '\0');
    // Nine bytes of text with its zero plus the four of the length give 13; the leading Q is not
    // counted.
    qToBigEndian<qint32>(qint32(query.size() + 4), queryLength.data());
    socket.write(message + queryLength + query);
    for (QByteArray body = readMessage(socket, &type); type != 'Z'; body = readMessage(socket, &type)) {
        if (body.isNull() && type != 'Z')
            return QStringLiteral("no answer");
        if (type == 'D' && body.size() >= 6) {
            // A data row starts with a two-byte column count and a four-byte value length, so the
            // value begins at byte 6: 00 01, 00 00 00 01, 31 reads as "1".
            const qint32 valueLength = qFromBigEndian<qint32>(body.constData() + 2);
            return QString::fromUtf8(body.mid(6, valueLength));
        }
    }
    return QStringLiteral("no row");
}

} // namespace

TEST(MorrowSSHHandOffTests, ClientReachesItsServerThroughTheTunnel)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    const Endpoint ssh = endpoint("MORROW_TEST_SSH");
    const Endpoint postgres = endpoint("MORROW_TEST_PG");
    trustTestServer(ssh);

    // No port in the server text and port 0: the tunnel forwards to the default port.
    const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
    dbc->setHost(postgres.host);
    dbc->setPort(0);
    dbc->scriptedDefaultPort = postgres.port;
    dbc->setSshTunnelModel(tunnelModel(ssh, qEnvironmentVariable("MORROW_TEST_SSH_PASSWORD")));

    QString answer;
    quint64 localPort = 0;
    QBError error;
    bool ok = false;
    // The lambda writes to locals of the test that are read right after, so runOnWorker has to
    // wait for it to finish.
    runOnWorker([&] {
        ok = MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                const auto tunnel = std::static_pointer_cast<ScriptedClient>(client)->tunnel();
                ASSERT_TRUE(tunnel);
                EXPECT_EQ(tunnel->forwardToPort(), postgres.port);
                EXPECT_EQ(tunnel->sshUsername(), qEnvironmentVariable("MORROW_TEST_SSH_USER"));
                localPort = tunnel->localPort();
                answer = postgresSelectOne(quint16(localPort), qEnvironmentVariable("MORROW_TEST_PG_USER"));
            },
            QStringLiteral("user query"), dbc, &error);
    });
    EXPECT_TRUE(ok) << qPrintable(error.localizedDescription());
    // If the local port were the server's own, the answer could have come from a direct connection
    // and would prove nothing about the tunnel.
    EXPECT_NE(localPort, postgres.port);
    EXPECT_EQ(answer, QStringLiteral("1"));
    QBSSHTunnelPool::disconnectAll();
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

// Known hosts are kept under the name the user gave. "localhost" resolves to
// the test server's address: a key trusted under the name lets the tunnel in,
// and when the name's server shows another key the user hears that the key
// changed, never that this is a new host to trust.
TEST(MorrowSSHHandOffTests, KnownHostsFollowTheNameTheUserGave)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Endpoint ssh = endpoint("MORROW_TEST_SSH");
    // The name "localhost" leads to the test server just when that is reached at the loopback
    // address.
    ASSERT_EQ(ssh.host, QStringLiteral("127.0.0.1"));
    const Endpoint named{QStringLiteral("localhost"), ssh.port};
    MorrowSSHFingerprintHelper::clearAllFingerprints();

    const auto connectNamed = [&](const std::shared_ptr<MorrowDatabaseClientDelegate>& delegate, QBError* error) {
        const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
        dbc->setHost(QStringLiteral("127.0.0.1:5432"));
        dbc->setSshTunnelModel(tunnelModel(named, qEnvironmentVariable("MORROW_TEST_SSH_PASSWORD")));
        bool ok = false;
        runOnWorker([&] {
            auto client = std::static_pointer_cast<ScriptedClient>(dbc->createNewClient());
            ok = client->connect(error, delegate);
        });
        return ok;
    };

    trustTestServer(named);
    QBError error;
    // With no delegate nobody can accept the key, so success has to come from the key stored under
    // the name.
    EXPECT_TRUE(connectNamed(nullptr, &error)) << qPrintable(error.localizedDescription());
    // An open tunnel left here could be used again by the second attempt, which would then skip
    // the key check.
    QBSSHTunnelPool::disconnectAll();

    // The name now leads to a server with another key.
    MorrowSSHFingerprintHelper::SSHTunnelReplaceKeys(QStringLiteral("ssh-ed25519 sha256:00:11:22"), named.host, named.port);
    auto questions = std::make_shared<HostKeyQuestions>();
    error = QBError();
    EXPECT_FALSE(connectNamed(questions, &error));
    EXPECT_EQ(questions->asked(), QStringList{QStringLiteral("changed key of localhost")});
    EXPECT_EQ(error.code(), QBChilkatSSHTunnelHostKeyErrorCode);
    QBSSHTunnelPool::disconnectAll();
    MorrowSSHFingerprintHelper::clearAllFingerprints();
}

TEST(MorrowSSHHandOffTests, BadLoginGivesTheTunnelsError)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const Endpoint ssh = endpoint("MORROW_TEST_SSH");
    // The host key is made known so that the wrong password is what stops the tunnel.
    trustTestServer(ssh);
    const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
    dbc->setHost(QStringLiteral("127.0.0.1:5432"));
    dbc->setSshTunnelModel(tunnelModel(ssh, QStringLiteral("not the password")));

    QBError error;
    // Starts as true, so the later check proves that executeQuery answered false.
    bool ok = true;
    int blockRuns = 0;
    runOnWorker([&] {
        ok = MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) { ++blockRuns; }, QStringLiteral("x"), dbc,
            &error);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(blockRuns, 0);
    EXPECT_EQ(error.domain(), QBChilkatSSHTunnelHelper::errorDomain()) << qPrintable(error.localizedDescription());
    EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("not the password")));
    QBSSHTunnelPool::disconnectAll();
}
