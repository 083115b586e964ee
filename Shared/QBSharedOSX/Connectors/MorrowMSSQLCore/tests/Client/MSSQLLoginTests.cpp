// Logging in to the TDS test server: versions, refusals, set-up, instances, TLS.
#include "Client/MSSQLClient.h"
#include "Client/MSSQLFreeTDSConfig.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "MSSQLTestSupport.h"
#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Network/QBHostCache.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/SSH/QBSSHTunnelPool.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace MSSQLTest;

namespace {

// Gives each test a server of its own, so the logins and batches a test counts are those it
// caused.
class MSSQLLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = startServer();
        ASSERT_TRUE(m_server);
    }
    std::unique_ptr<TdsTestServer> m_server;
};

// Connects once with the version, NTLMv2 and address choices already set, then once with none. The
// second half depends on the first, which has read the server's version by then.
TEST_F(MSSQLLogin, RememberedChoicesMakeOneLoginAtThatVersion)
{
    auto remembered = details(*m_server);
    remembered->setTdsVersion(7);
    remembered->setUseNTLMv2(false);
    remembered->setUseIPAddress(false);
    ASSERT_TRUE(connectedClient(remembered));
    ASSERT_EQ(m_server->logins().size(), 1);
    // The top byte holds the protocol version: the setting 7 logs in as 0x73, which is TDS 7.3.
    EXPECT_EQ(m_server->logins().first().tdsVersion >> 24, 0x73u);
    // The version read, then the set-up batches in order, then the default schema.
    EXPECT_EQ(m_server->batches(),
              (QStringList{QStringLiteral("SELECT @@VERSION"), QStringLiteral("SET TEXTSIZE 2147483647"),
                           QStringLiteral("SET ANSI_NULLS, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL, ANSI_WARNINGS, "
                                          "ANSI_PADDING, ANSI_NULL_DFLT_ON ON"),
                           QStringLiteral("SELECT SCHEMA_NAME()")}));

    // A new login tries 7.4 first and remembers what worked.
    m_server->clearRecords();
    // Nothing is set here, so the login must find the version and the NTLMv2 choice by itself and
    // write them back to these details.
    auto fresh = details(*m_server);
    QBError error;
    auto client = connectedClient(fresh, &error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    // One login means that the first version tried was accepted. With a retry there would be two.
    EXPECT_EQ(m_server->logins().size(), 1);
    EXPECT_EQ(fresh->tdsVersion(), std::optional<qint64>(8));
    EXPECT_EQ(fresh->useNTLMv2(), std::optional<bool>(false));
    EXPECT_EQ(m_server->logins().first().application, QStringLiteral("Morrow Bench for SQL Server"));
    // The server's version was read once, by the first login.
    EXPECT_FALSE(m_server->batches().contains(QStringLiteral("SELECT @@VERSION")));
    EXPECT_EQ(client->defaultSchemas(), QStringList{QStringLiteral("dbo")});
    // The schema is kept on the client and on its details, so both are checked.
    EXPECT_EQ(fresh->defaultSchemas(), QStringList{QStringLiteral("dbo")});
    // The text is there although this login never asked for it, so it came from the cache.
    EXPECT_TRUE(fresh->cachedDatabaseVersion().startsWith(QStringLiteral("Microsoft SQL Server 2022")));
}

TEST_F(MSSQLLogin, ARefusedPortIsNamedByItsHostAndPortAndSaysRefused)
{
    // A loopback port nothing listens on: bound, then let go.
    quint16 closedPort = 0;
    {
        // The zeroed address has port 0, which lets the system pick a free port, and getsockname
        // reads back which one. listen() is never called, so once the socket is closed a
        // connection to that port is refused.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(probe, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
        closedPort = ntohs(address.sin_port);
        ::close(probe);
    }
    // Starts from details that work, so the host and port are the only possible cause of the
    // failure.
    auto refused = details(*m_server);
    refused->setHost(QStringLiteral("127.0.0.1"));
    refused->setPort(closedPort);
    QBError error;
    EXPECT_FALSE(connectedClient(refused, &error));
    const QString message = error.localizedDescription();
    EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1:%1").arg(closedPort))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("refused"))) << message.toStdString();
    // FreeTDS words an unreachable server as unavailable or not existing, which would hide from
    // the user that the port refused.
    EXPECT_FALSE(message.contains(QStringLiteral("does not exist"))) << message.toStdString();
    // Not the driver configuration's own name for the server.
    EXPECT_FALSE(message.contains(QStringLiteral("morrow"), Qt::CaseInsensitive)) << message.toStdString();
}

// Servers may lock an account after several failed logins, so the number of attempts matters here
// as much as the error.
TEST_F(MSSQLLogin, RefusedLoginsAreNotRepeated)
{
    auto wrong = details(*m_server);
    wrong->setPassword(QStringLiteral("wrong"));
    QBError error;
    EXPECT_FALSE(connectedClient(wrong, &error));
    EXPECT_EQ(m_server->logins().size(), 1);
    // The server's text comes first, followed by the message number and level.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Login failed for user 'sa'. (Msg 18456, Level 14).")))
        << error.localizedDescription().toStdString();
    // The number is also kept as a value, so callers can test for it without parsing the text.
    EXPECT_TRUE(error.userInfo().value(MSSQLClient::errorCodesKey()).toList().contains(18456));

    // A domain user gets one NTLMv2 attempt more, no other version.
    m_server->clearRecords();
    auto domain = details(*m_server);
    domain->setUsername(QStringLiteral("dom\\u"));
    EXPECT_FALSE(connectedClient(domain));
    EXPECT_EQ(m_server->logins().size(), 2);

    // A password that must be changed: the server's error, no prompt.
    m_server->clearRecords();
    // Number 18488 is SQL Server's refusal of a password that must be changed, and this user gets
    // it whatever password is sent.
    m_server->refuseLogin(QStringLiteral("expired"), 18488);
    auto expired = details(*m_server);
    expired->setUsername(QStringLiteral("expired"));
    EXPECT_FALSE(connectedClient(expired, &error));
    EXPECT_EQ(m_server->logins().size(), 1);
    EXPECT_TRUE(error.userInfo().value(MSSQLClient::errorCodesKey()).toList().contains(18488));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("must be changed")));
}

// The version text decides which set-up is sent, so it has to be read first: batch 0 is the
// version read and batch 1 the single SET.
TEST_F(MSSQLLogin, DataWarehouseGetsOneSetUpBatch)
{
    m_server->script(QStringLiteral("SELECT @@VERSION"),
                     TdsReply().rows({{QString(), TdsType::NVarChar}},
                                     {{QStringLiteral("Microsoft Azure SQL Data Warehouse - 10.0.15225.0")}}));
    ASSERT_TRUE(connectedClient(details(*m_server)));
    const QStringList batches = m_server->batches();
    ASSERT_GE(batches.size(), 2);
    EXPECT_EQ(batches.at(1), QStringLiteral("SET ANSI_NULL_DFLT_ON ON"));
    EXPECT_FALSE(batches.contains(QStringLiteral("SET TEXTSIZE 2147483647")));
}

TEST_F(MSSQLLogin, VersionIsAskedOncePerServerAndAFailedReadAgain)
{
    // A version that cannot be read does not fail the login, so both connects below succeed.
    m_server->script(QStringLiteral("SELECT @@VERSION"), TdsReply().error(229, QStringLiteral("Permission denied.")));
    ASSERT_TRUE(connectedClient(details(*m_server)));
    ASSERT_TRUE(connectedClient(details(*m_server)));
    // Two reads for two logins, because the failed first answer was not kept.
    EXPECT_EQ(m_server->batches().count(QStringLiteral("SELECT @@VERSION")), 2);
    m_server->script(QStringLiteral("SELECT @@VERSION"),
                     TdsReply().rows({{QString(), TdsType::NVarChar}}, {{QStringLiteral("Microsoft SQL Server 2019")}}));
    ASSERT_TRUE(connectedClient(details(*m_server)));
    ASSERT_TRUE(connectedClient(details(*m_server)));
    // The records were not cleared, so this is the 2 from before plus one: the third login read
    // the version and the fourth took the kept text.
    EXPECT_EQ(m_server->batches().count(QStringLiteral("SELECT @@VERSION")), 3);
}

TEST_F(MSSQLLogin, NamedInstanceTakesTheBrowsersPort)
{
    // Answers instance look-ups in place of the SQL Server Browser service and knows one instance,
    // SALES, at the test server's port.
    TdsBrowserResponder responder({{QStringLiteral("SALES"), m_server->port()}});
    // The browser port is shared by the whole process, so the old one is remembered here and put
    // back at the end of the test.
    const quint16 previous = MSSQLDatabaseConnectionDetails::setBrowserPort(responder.port());
    // A port remembered from an earlier look-up would be used without asking, and the request
    // count below would be 0.
    MSSQLDatabaseConnectionDetails::clearInstancePorts();
    auto named = details(*m_server);
    named->setHost(QStringLiteral("127.0.0.1\\SALES"));
    // Port 0 stands for none given, so the instance name has to supply it.
    named->setPort(0);
    QBError error;
    EXPECT_TRUE(connectedClient(named, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(responder.requests(), 1);

    // A failed look-up leaves 1433 and is asked again next time.
    QString host;
    quint64 port = 0;
    MSSQLDatabaseConnectionDetails::getHostAndPort(&host, &port, nullptr, QStringLiteral("127.0.0.1\\OTHER"), 0);
    EXPECT_EQ(port, 1433u);
    MSSQLDatabaseConnectionDetails::getHostAndPort(&host, &port, nullptr, QStringLiteral("127.0.0.1\\OTHER"), 0);
    // One request for SALES and two for OTHER make 3. Had the failed look-up been remembered, it
    // would be 2.
    EXPECT_EQ(responder.requests(), 3);
    MSSQLDatabaseConnectionDetails::setBrowserPort(previous);
}

TEST_F(MSSQLLogin, ALoginWhoseTLSWasNeverSetIsVerifiedAndAPlainServerGetsNoPassword)
{
    // As a connection the advanced sheet never touched: the level it shows first.
    auto untouched = std::make_shared<MSSQLDatabaseConnectionDetails>();
    // Built without the details() helper, so the level seen here is the one a new object starts
    // with.
    EXPECT_EQ(untouched->encryptionLevel(), quint64(MSSQLEncryptionVerified));
    untouched->setHost(m_server->address());
    untouched->setPort(m_server->port());
    untouched->setUsername(kUser);
    untouched->setPassword(kPassword);
    QBError error;
    EXPECT_FALSE(connectedClient(untouched, &error));
    // No login was recorded, so the client gave up before the user name and password were sent.
    EXPECT_TRUE(m_server->logins().isEmpty());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("may not offer TLS")))
        << error.localizedDescription().toStdString();
}

// Four logins with the verified level: one to a server without TLS, one where everything fits, one
// that trusts another CA and one with a host name that does not fit. Only the second may succeed.
TEST_F(MSSQLLogin, VerifiedTLSChecksTheCertificate)
{
    QTemporaryDir folder;
    const TdsTestCertificates certificates = TdsTestCertificates::make(folder.path());
    // An empty path means that the certificates could not be made, and no check below would mean
    // anything.
    ASSERT_FALSE(certificates.caFile.isEmpty());

    // A server without TLS is refused by a verified login.
    auto plainServer = details(*m_server);
    plainServer->setEncryptionLevel(MSSQLEncryptionVerified);
    plainServer->setTrustedCAFile(certificates.caFile);
    EXPECT_FALSE(connectedClient(plainServer));

    // The fixture's server has no TLS, so a second one is set up by hand, with its login and
    // certificate in place before it starts.
    TdsTestServer tls;
    tls.addLogin(kUser, kPassword);
    tls.setTls(certificates.serverCertificate, certificates.serverKey);
    ASSERT_TRUE(tls.start());
    auto verified = details(tls);
    // The certificate carries this name. The last case reaches the same server by its address and
    // must fail.
    verified->setHost(QStringLiteral("localhost"));
    verified->setEncryptionLevel(MSSQLEncryptionVerified);
    verified->setTrustedCAFile(certificates.caFile);
    QBError error;
    EXPECT_TRUE(connectedClient(verified, &error)) << error.localizedDescription().toStdString();
    ASSERT_FALSE(tls.logins().isEmpty());
    EXPECT_TRUE(tls.logins().last().encrypted);

    // Another CA, or a name the certificate does not carry, fails.
    QTemporaryDir otherFolder;
    // A second set has a CA of its own, which did not sign the certificate the running server
    // shows.
    const TdsTestCertificates other = TdsTestCertificates::make(otherFolder.path());
    auto wrongCA = details(tls);
    wrongCA->setHost(QStringLiteral("localhost"));
    wrongCA->setEncryptionLevel(MSSQLEncryptionVerified);
    wrongCA->setTrustedCAFile(other.caFile);
    EXPECT_FALSE(connectedClient(wrongCA));
    // Differs from the accepted login in the host alone, so the refusal comes from the name check.
    auto wrongHost = details(tls);
    wrongHost->setHost(QStringLiteral("127.0.0.1"));
    wrongHost->setEncryptionLevel(MSSQLEncryptionVerified);
    wrongHost->setTrustedCAFile(certificates.caFile);
    EXPECT_FALSE(connectedClient(wrongHost));

    // The generated configuration is the user's alone.
    EXPECT_EQ(QFileInfo(MSSQLFreeTDSConfig::path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

} // namespace

namespace {

TEST(MSSQLFreeTDSConfig, TheConfigurationFolderIsANewOneOnlyItsUserMayEnter)
{
    // The library's own configuration is made when it starts, whichever test runs first.
    MSSQLClient::initializeLibrary();
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = MSSQLFreeTDSConfig::makePrivateFolder(base.path());
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(MSSQLFreeTDSConfig::isPrivateFolder(folder));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    // A second call under the same parent makes another folder and does not take over the first.
    EXPECT_NE(MSSQLFreeTDSConfig::makePrivateFolder(base.path()), folder);
    // section() up to -2 drops the last part of the path: /a/b/file becomes /a/b, the folder that
    // holds the configuration.
    EXPECT_TRUE(MSSQLFreeTDSConfig::isPrivateFolder(MSSQLFreeTDSConfig::path().section(u'/', 0, -2)));

    // Folders another user could have made or may enter are not used.
    const QString open = base.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    // Set explicitly because the process's umask limits the rights that mkdir gives.
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    EXPECT_FALSE(MSSQLFreeTDSConfig::isPrivateFolder(open));
    const QString link = base.filePath(QStringLiteral("link"));
    // The link leads to the folder accepted above, so it is refused for being a link and for
    // nothing else.
    ASSERT_TRUE(QFile::link(folder, link));
    EXPECT_FALSE(MSSQLFreeTDSConfig::isPrivateFolder(link));
    EXPECT_FALSE(MSSQLFreeTDSConfig::isPrivateFolder(base.filePath(QStringLiteral("missing"))));
    // Only root may give a folder to another user, so other accounts skip this case. The folder's
    // rights are the owner's alone, which leaves the foreign owner as the reason for the refusal.
    if (geteuid() == 0) {
        const QString others = base.filePath(QStringLiteral("others"));
        ASSERT_TRUE(QDir().mkdir(others));
        QFile::setPermissions(others, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_EQ(chown(QFile::encodeName(others).constData(), 12345, 12345), 0);
        EXPECT_FALSE(MSSQLFreeTDSConfig::isPrivateFolder(others));
    }
}

TEST(MSSQLFreeTDSConfig, SectionsSayHowToProtectTheLogin)
{
    // Only host and port are filled in, so the first text shows the defaults: encryption required,
    // the system's CAs, the host name checked and TLS 1.0 off.
    MSSQLFreeTDSConfig::Server server;
    server.host = QStringLiteral("db1");
    server.port = 1500;
    EXPECT_EQ(MSSQLFreeTDSConfig::sectionText(QStringLiteral("s"), server),
              QStringLiteral("[s]\n\thost = db1\n\tport = 1500\n\tencryption = require\n\tca file = system\n"
                             "\tcheck certificate hostname = yes\n\tenable tls v1 = no\n"));
    // A host's "%3" is the host's: the port goes on its own line only.
    server.host = QStringLiteral("db%3");
    EXPECT_TRUE(MSSQLFreeTDSConfig::sectionText(QStringLiteral("s"), server)
                    .startsWith(QStringLiteral("[s]\n\thost = db%3\n\tport = 1500\n")));
    server.host = QStringLiteral("db1");
    server.caFile = QStringLiteral("/tmp/ca.pem");
    server.enableTLSv1 = true;
    EXPECT_TRUE(MSSQLFreeTDSConfig::sectionText(QStringLiteral("s"), server).contains(QStringLiteral("\tca file = /tmp/ca.pem\n")));
    EXPECT_TRUE(MSSQLFreeTDSConfig::sectionText(QStringLiteral("s"), server).contains(QStringLiteral("\tenable tls v1 = yes\n")));
    server.encryptionLevel = MSSQLEncryptionUnchecked;
    // caFile is still set at this point, but without a certificate check its line is left out.
    EXPECT_FALSE(MSSQLFreeTDSConfig::sectionText(QStringLiteral("s"), server).contains(QStringLiteral("ca file")));
    server.encryptionLevel = MSSQLEncryptionPlain;
    EXPECT_TRUE(MSSQLFreeTDSConfig::sectionText(QStringLiteral("s"), server).contains(QStringLiteral("\tencryption = off\n")));
    // A host that would end its line or start a comment cannot reach the file.
    MSSQLClient::initializeLibrary();
    // Written as it stands, this host would put an "encryption = off" line of its own into the
    // section. sectionFor answers with an empty name instead.
    server.host = QStringLiteral("db1\n\tencryption = off");
    EXPECT_TRUE(MSSQLFreeTDSConfig::sectionFor(server).isEmpty());
    server.host = QStringLiteral("db1;x");
    EXPECT_TRUE(MSSQLFreeTDSConfig::sectionFor(server).isEmpty());
    // The same server with a plain host is accepted again, so the two refusals were due to the
    // host text.
    server.host = QStringLiteral("db1");
    EXPECT_FALSE(MSSQLFreeTDSConfig::sectionFor(server).isEmpty());
    // FreeTDS finds its configuration through this environment variable, so it must name the
    // generated file.
    EXPECT_EQ(QFile::decodeName(qgetenv("FREETDSCONF")), MSSQLFreeTDSConfig::path());
}

TEST(MSSQLFreeTDSConfig, TheDumpLogIsTheUsersAlone)
{
    QTemporaryDir folder;
    // The process's own file in the logs folder, made with it.
    const QString path = MSSQLClient::freeTDSLogPath(folder.filePath(QStringLiteral("Logs")));
    // The process id in the name keeps programs that run at the same time from writing into one
    // file.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("freetds.pid%1.log").arg(QCoreApplication::applicationPid()));
    // Capturing starts before logging is switched on, as the message looked for is written by that
    // call.
    MorrowTest::LogCapture log;
    ASSERT_TRUE(MSSQLClient::enableFreeTDSLogging(path));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(log.messages().filter(QStringLiteral("Open LogFile (%1) result was ").arg(path)).size(), 1)
        << log.messages().join(u'\n').toStdString();
    // The dump is a setting of the whole library. Left on, later tests would go on writing to a
    // file whose folder is removed here.
    MSSQLClient::disableFreeTDSLogging();
}

// Login refusals stay out of the error log; the texts are compared with
// their letter case, so another wording of the same refusal is reported.
TEST(MSSQLClient, ReportsEveryErrorButTheFourLoginRefusals)
{
    // Rows differ in small ways on purpose: "Login failed" with a capital is reported and "login
    // failed" is not, and "The login failed." is reported while "the login failed" is not.
    const struct {
        const char* text;
        bool reported;
    } cases[] = {
        {"Login failed for user 'sa'.", true},
        {"18456: login failed for user 'sa'.", false},
        {"Please use the Windows Azure Management Portal to change it.", false},
        {"The login is from an untrusted domain and cannot be used.", false},
        {"The login failed.", true},
        {"Adaptive Server connection failed: the login failed", false},
        {"Invalid object name 'nothing'.", true},
    };
    for (const auto& one : cases) {
        // A new capture for each text, so that counts do not add up from one case to the next.
        MorrowTest::LogCapture log;
        MSSQLClient::reportError(QBError::withDescription(QStringLiteral("mssql.test"), 1, QString::fromUtf8(one.text)), {});
        EXPECT_EQ(log.errors().size(), one.reported ? 1 : 0) << one.text;
    }
}

} // namespace

namespace {

TEST_F(MSSQLLogin, ThroughTheSSHTunnelTheLoginReachesTheTunnelsPort)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const QString ssh = MorrowTest::serverAddress("MORROW_TEST_SSH");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    ASSERT_TRUE(hostKey.open(QIODevice::ReadOnly));
    // A public key line holds the key type, the key in Base64 and often a comment. Field 1 is
    // decoded before hashing because the fingerprint is taken over the key's bytes, not over their
    // text.
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
    // Registered under the same host and port that the tunnel model gets below, so the tunnel
    // finds the host key already known.
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QString::fromLatin1(fields.at(0)) + QStringLiteral(" sha256:")
                                                    + QString::fromLatin1(digest.toHex(':')),
                                                ssh.section(u':', 0, 0), ssh.section(u':', 1).toLongLong());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(ssh.section(u':', 0, 0));
    tunnel->setSshPort(ssh.section(u':', 1).toLongLong());
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));
    // The database address stays that of the test server and has to be reachable from the SSH
    // server, which makes the last part of the connection.
    auto tunnelled = details(*m_server);
    tunnelled->setSshTunnelModel(tunnel);
    // The tunnel is opened off the main thread, as connecting always is.
    std::shared_ptr<MSSQLClient> client;
    QBError error;
    // Joined at once, so client and error, both captured by reference, are complete before they
    // are read.
    std::thread([&] { client = connectedClient(tunnelled, &error); }).join();
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    QFile config(MSSQLFreeTDSConfig::path());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(config.readAll());
    // FreeTDS went to this machine's end of the tunnel, not to the server's port.
    EXPECT_TRUE(text.contains(QStringLiteral("\thost = 127.0.0.1\n")));
    // The configuration shows where FreeTDS was sent; a recorded login shows that the tunnel
    // carried it on to the server.
    EXPECT_FALSE(m_server->logins().isEmpty());
    // The client goes first, while the tunnel under its connection is still open.
    client->disconnect();
    // The pooled tunnel closes now, not after the libraries' own clean-up at exit.
    QBSSHTunnelPool::disconnectAll();
}

} // namespace

namespace {

// A refused set-up statement is not a refused login: the connect fails with the statement's error
// and no other protocol version is tried, hence the single login. The default schema is not asked
// for any more, as the last batch is a set-up one.
TEST_F(MSSQLLogin, AFailedSetUpEndsTheConnectWithItsError)
{
    m_server->script(QStringLiteral("SET TEXTSIZE 2147483647"), TdsReply().error(102, QStringLiteral("Not allowed here.")));
    QBError error;
    EXPECT_FALSE(connectedClient(details(*m_server), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Not allowed here."))) << error.localizedDescription().toStdString();
    EXPECT_EQ(m_server->logins().size(), 1);
    // Every set-up statement still ran.
    EXPECT_TRUE(m_server->batches().last().startsWith(QStringLiteral("SET ANSI_NULLS")));
}

} // namespace

namespace {

TEST_F(MSSQLLogin, AnAzureLoginIsTriedOnceMoreAsUserAtServer)
{
    // The name stands for the test server: FreeTDS is given its address.
    const QString host = QStringLiteral("sales-db.database.windows.net");
    QBHostCache::sharedInstance().setCachedIPAddressForHost(host, m_server->address());
    // The bare name is refused and the name with the server suffix accepted, so only the second
    // attempt can succeed. The suffix is the first part of the host name, "sales-db".
    m_server->refuseLogin(kUser, 18456);
    m_server->addLogin(QStringLiteral("sa@sales-db"), kPassword);
    // With version, NTLMv2 and address choice already set there is nothing else to try, so a
    // second login can only be the one with the suffix.
    const auto azure = [&](const QString& user) {
        auto made = details(*m_server);
        made->setHost(host);
        made->setUsername(user);
        made->setTdsVersion(8);
        made->setUseNTLMv2(false);
        made->setUseIPAddress(true);
        return made;
    };

    auto plain = azure(kUser);
    QBError error;
    ASSERT_TRUE(connectedClient(plain, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(m_server->logins().size(), 2);
    EXPECT_EQ(m_server->logins().at(0).user, kUser);
    EXPECT_EQ(m_server->logins().at(1).user, QStringLiteral("sa@sales-db"));
    // The name that worked replaces the one typed, and the next connect from these details can
    // begin with it.
    EXPECT_EQ(plain->username(), QStringLiteral("sa@sales-db"));

    // Refused both ways: the error is the first login's, the details keep the suffix.
    m_server->clearRecords();
    // The server knows "bob" in neither form, so both attempts are refused.
    auto unknown = azure(QStringLiteral("bob"));
    EXPECT_FALSE(connectedClient(unknown, &error));
    EXPECT_EQ(m_server->logins().size(), 2);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Login failed for user 'bob'.")))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("bob@sales-db")));
    EXPECT_EQ(unknown->username(), QStringLiteral("bob@sales-db"));

    // A user that already names its server, or a host that is not Azure, gets one login.
    m_server->clearRecords();
    EXPECT_FALSE(connectedClient(azure(QStringLiteral("bob@elsewhere"))));
    EXPECT_EQ(m_server->logins().size(), 1);
    m_server->clearRecords();
    // The same fixed choices with the test server's own address: a refused login stays at one
    // because the host is not an Azure name.
    auto local = details(*m_server);
    local->setUsername(QStringLiteral("bob"));
    local->setTdsVersion(8);
    local->setUseNTLMv2(false);
    local->setUseIPAddress(false);
    EXPECT_FALSE(connectedClient(local));
    EXPECT_EQ(m_server->logins().size(), 1);
}

TEST_F(MSSQLLogin, AFailedDefaultSchemaQueryIsReportedOnceADay)
{
    m_server->script(QStringLiteral("SELECT SCHEMA_NAME()"),
                     TdsReply().error(229, QStringLiteral("The SELECT permission was denied.")));
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    const QString key = MSSQLClient::defaultSchemaFailedKey();
    // The time of the last report is stored in the user's settings, so one left from an earlier
    // run would silence the first report here.
    defaults.removeObjectForKey(key);
    // Picks the error texts of this one event out of everything captured, so other events do not
    // disturb the counts.
    const auto reports = [](const MorrowTest::LogCapture& log) {
        QStringList errors;
        for (const auto& [event, details] : log.events()) {
            if (event == QStringLiteral("defaultSchemaFailed"))
                errors.append(details.value(QStringLiteral("Error")).toString());
        }
        return errors;
    };

    MorrowTest::LogCapture log;
    // Taken before connecting, so the stored time must lie between this and the moment of the
    // check, both ends included.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto client = connectedClient(details(*m_server));
    ASSERT_TRUE(client);
    // The failed query does not fail the login: the client carries on with "dbo".
    EXPECT_EQ(client->defaultSchemas(), QStringList{QStringLiteral("dbo")});
    ASSERT_EQ(reports(log).size(), 1);
    EXPECT_TRUE(reports(log).first().contains(QStringLiteral("The SELECT permission was denied.")));
    // The time is stored as text, in whole seconds since the epoch.
    const qint64 stored = defaults.stringForKey(key).toLongLong();
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, QDateTime::currentSecsSinceEpoch());

    // The same failure within the day is not reported again; a day later it is.
    ASSERT_TRUE(connectedClient(details(*m_server)));
    EXPECT_EQ(reports(log).size(), 1);
    // Moves the stored time back and does not wait: 86401 seconds are 24 x 60 x 60 plus one, just
    // over a day, so the next failure is reported and the count goes from 1 to 2.
    defaults.setObject(QString::number(QDateTime::currentSecsSinceEpoch() - 86401), key);
    ASSERT_TRUE(connectedClient(details(*m_server)));
    EXPECT_EQ(reports(log).size(), 2);
    // Removed again, so that the test leaves no trace in the settings.
    defaults.removeObjectForKey(key);
}

} // namespace
