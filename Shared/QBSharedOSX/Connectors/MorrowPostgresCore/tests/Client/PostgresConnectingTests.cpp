// Connecting to the test server: user strings, passwords, session settings,
// what is learned once per connection, the SSH tunnel, Redshift and TLS.
#include "Client/PostgresDatabaseClient.h"
#include "Client/PostgresDatabaseResultSet.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"

#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

using namespace PostgresTest;

namespace {

// The first column of the first row as text, with NULL as an empty text. A failure is returned as
// a text too, so that the caller's comparison fails and prints the server's message. The remaining
// rows are read to the end so that no half-read result is left on the client when it is used
// again.
QString valueOf(PostgresDatabaseClient& client, const QString& query)
{
    QBError error;
    const auto cursor = client.executeQuery(query, &error);
    if (!cursor || !cursor->next(&error))
        return QStringLiteral("failed: ") + error.localizedDescription();
    const QString value = cursor->stringForColumnIndex(0).value_or(QString());
    while (cursor->next()) {
    }
    return value;
}

// Leaves out dbname and the TLS mode; callers append what they need, beginning with a space.
QString serverAddressText()
{
    return QStringLiteral("host=%1 port=%2 user=%3").arg(host()).arg(port()).arg(qEnvironmentVariable("MORROW_TEST_PG_USER"));
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The check in SetUp comes before each test body, so the tests need not ask for the PostgreSQL
// server themselves.
class PostgresConnecting : public ::testing::Test {
protected:
    void SetUp() override { MORROW_REQUIRE_SERVER("MORROW_TEST_PG"); }
};

} // namespace

TEST_F(PostgresConnecting, AUserStringNamingAMissingDatabaseRetriesOnPostgres)
{
    auto dbc = details(QString());
    dbc->setUseUserSpecifiedConnectionString(true);
    dbc->setUserSpecifiedConnectionString(serverAddressText() + QStringLiteral(" dbname=no_such_database"));
    const auto client = connectedClient(dbc);
    // The string named no_such_database, so a session in postgres can only come from the second
    // attempt.
    EXPECT_EQ(valueOf(*client, QStringLiteral("SELECT current_database()")), QStringLiteral("postgres"));

    // With a database chosen there is no second attempt.
    dbc->setDatabase(QStringLiteral("chosen"));
    // The message must name the string's database, not "chosen": choosing one stops the retry, but
    // the dbname tried is still that of the string.
    QBError error;
    EXPECT_FALSE(dbc->createNewClient()->connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no_such_database")));
}

// The server lists the session under the program's name, unless the user's
// string names another.
TEST_F(PostgresConnecting, TheSessionCarriesTheProgramsNameUnlessTheUserNamesOne)
{
    // Asked of the server's own session list, narrowed to the asking session by its process id, so
    // other sessions on the server do not matter.
    const QString asSeen = QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()");
    EXPECT_EQ(valueOf(*connectedClient(details()), asSeen), QStringLiteral("Morrow Bench"));
    auto dbc = details(QString());
    dbc->setUseUserSpecifiedConnectionString(true);
    dbc->setUserSpecifiedConnectionString(serverAddressText() + QStringLiteral(" dbname=postgres application_name=mine"));
    EXPECT_EQ(valueOf(*connectedClient(dbc), asSeen), QStringLiteral("mine"));
}

TEST_F(PostgresConnecting, AWrongPasswordFailsWithLibpqsText)
{
    auto dbc = details();
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_SCRAM_USER"));
    dbc->setPassword(QStringLiteral("wrong-password-text"));
    QBError error;
    EXPECT_FALSE(dbc->createNewClient()->connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("password authentication failed")))
        << error.localizedDescription().toStdString();
    // The text is shown to users, so the password must not be repeated in it.
    EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("wrong-password-text")));

    // The same details are used again: a failed attempt must leave nothing in them that spoils the
    // next one.
    dbc->setPassword(qEnvironmentVariable("MORROW_TEST_PG_SCRAM_PASSWORD"));
    const auto client = connectedClient(dbc);
    EXPECT_EQ(valueOf(*client, QStringLiteral("SELECT current_user")), qEnvironmentVariable("MORROW_TEST_PG_SCRAM_USER"));
}

TEST_F(PostgresConnecting, SessionSettingsAndWhatIsLearnedOnce)
{
    auto dbc = details();
    // A name of its own for every run, so that the log lines counted below cannot belong to
    // another session. With 7 characters before the 32 hex digits it has 39, within the 63 the
    // server keeps of an application name.
    const QString application = QStringLiteral("morrow-") + QUuid::createUuid().toString(QUuid::Id128);
    // Covers the spellings a user may type: a name without its underscore, a name in capitals, the
    // word DEFAULT for a value and an empty value. None of them may keep the session from opening.
    dbc->setConnectionSessionPreferences({{QStringLiteral("searchpath"), QStringLiteral("a, B")},
                                          {QStringLiteral("TIMEZONE"), QStringLiteral("DEFAULT")},
                                          {QStringLiteral("application_name"), application},
                                          {QStringLiteral("DateStyle"), QString()}});
    const auto first = connectedClient(dbc);
    // The list is taken apart and each schema quoted where needed. Without its quotes the server
    // would fold B to b and look in another schema.
    EXPECT_EQ(valueOf(*first, QStringLiteral("SHOW search_path")), QStringLiteral("a, \"B\""));
    // Compared with a session that has no preferences, since the default zone depends on the
    // server.
    EXPECT_EQ(valueOf(*first, QStringLiteral("SHOW TimeZone")), valueOf(*connectedClient(details()), QStringLiteral("SHOW TimeZone")));
    // These were learned while the first client connected and are kept on the details, where they
    // can be read without asking the client.
    EXPECT_FALSE(dbc->serverVersion().isEmpty());
    EXPECT_TRUE(dbc->supportsMaterlaizedViews() && dbc->supportsForeignTables());
    EXPECT_FALSE(dbc->supportsExternalTables() || dbc->isRedshift());
    EXPECT_TRUE(first->supportsMaterlaizedViews());
    EXPECT_FALSE(dbc->defaultSchemas().isEmpty());

    // A second client of the connection asks the server for none of it again.
    const QString log = qEnvironmentVariable("MORROW_TEST_PG_LOG");
    // The rest needs the server's log, which is there only when the test can read it as a file.
    if (log.isEmpty())
        return;
    // Counts the lines holding both this run's application name and svv_external_tables, so the
    // server must log statements with the application name on the same line.
    const auto askedSupport = [&] {
        int count = 0;
        for (const QByteArray& line : fileContents(log).split('\n'))
            count += line.contains(application.toUtf8()) && line.contains("svv_external_tables") ? 1 : 0;
        return count;
    };
    // The first client asked once. The plain session opened for the time zone has another
    // application name and is not counted.
    EXPECT_EQ(askedSupport(), 1);
    // The copy carries the same application name, so a repeated question would raise the count to
    // 2. That it stays at 1 shows that what was learned reaches copies of the details.
    const auto second = connectedClient(std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc->copyWithZone()));
    EXPECT_EQ(valueOf(*second, QStringLiteral("SELECT 1")), QStringLiteral("1"));
    EXPECT_EQ(askedSupport(), 1);
}

TEST_F(PostgresConnecting, ASessionReadingBackslashesInLiteralsIsSetToStandardOnes)
{
    auto dbc = details(QString());
    dbc->setUseUserSpecifiedConnectionString(true);
    dbc->setUserSpecifiedConnectionString(serverAddressText()
                                          + QStringLiteral(" dbname=postgres options='-c standard_conforming_strings=off'"));
    // The string's options switch the setting off as the session starts; reading "on" afterwards
    // shows that the client has set it itself while connecting.
    const auto client = connectedClient(dbc);
    EXPECT_EQ(valueOf(*client, QStringLiteral("SHOW standard_conforming_strings")), QStringLiteral("on"));
    // The text is a\b'c, five characters. With the setting off the server would read \b inside a
    // literal as a backspace, and the value would come back changed.
    const QString text = QStringLiteral("a\\b'c");
    EXPECT_EQ(valueOf(*client, QStringLiteral("SELECT ") + dbc->escaper()->escapeColumnValue(text)), text);
}

TEST_F(PostgresConnecting, ARedshiftVersionTextSetsRedshift)
{
    const auto admin = connectedClient(details());
    const QString database = QStringLiteral("morrow_redshift_like");
    // The database is made on the first run and kept. On later runs the count is 1 and the
    // function is not written again, so a change to its text needs the database dropped first.
    if (valueOf(*admin, QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(database)) == u'0') {
        QBError error;
        admin->executeNonQuery(QStringLiteral("CREATE DATABASE %1").arg(database), &error);
        const auto inside = connectedClient(details(database));
        // Stands in for the server's own version(), with both a PostgreSQL number and the word
        // Redshift in its text.
        inside->executeNonQuery(QStringLiteral(
            "CREATE OR REPLACE FUNCTION public.version() RETURNS text LANGUAGE sql AS "
            "$$SELECT 'PostgreSQL 8.0.2 on i686-pc-linux-gnu, compiled by GCC gcc (GCC) 3.4.2, Redshift 1.0.77467'::text$$"),
                                &error);
        ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    }
    auto dbc = details(QString());
    dbc->setUseUserSpecifiedConnectionString(true);
    // The server searches pg_catalog before all other schemas unless the path names it. Listing it
    // after public is what lets public.version() hide the built-in function.
    dbc->setUserSpecifiedConnectionString(serverAddressText() + QStringLiteral(" dbname=%1 options='-csearch_path=public,pg_catalog'").arg(database));
    // The client is dropped at once; connecting is enough, as the facts checked below are stored
    // on the details.
    connectedClient(dbc);
    EXPECT_TRUE(dbc->isRedshift());
    // Taken from "PostgreSQL 8.0.2" in the made-up text, not from the number of the server that
    // really answers.
    EXPECT_EQ(dbc->serverVersion(), QStringLiteral("8.0.2"));
    EXPECT_FALSE(dbc->supportsInheritedTables());
}

TEST_F(PostgresConnecting, ThroughTheSSHTunnelTheTunnelsEndWins)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const QString ssh = MorrowTest::serverAddress("MORROW_TEST_SSH");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    ASSERT_TRUE(hostKey.open(QIODevice::ReadOnly));
    // A public key line holds the key type, then the key in base64, then perhaps a comment.
    // simplified() removes the line break and doubled blanks, so that fields 0 and 1 are type and
    // key.
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    // The fingerprint is the hash of the decoded key bytes, not of their base64 text. It is
    // written as 32 hex pairs with colons between them and recorded for this host and port before
    // the tunnel is first opened.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QString::fromLatin1(fields.at(0)) + QStringLiteral(" sha256:")
                                                    + QString::fromLatin1(digest.toHex(':')),
                                                ssh.section(u':', 0, 0), ssh.section(u':', 1).toLongLong());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    // The address is split at its colon: "box:2222" gives the host "box" and the port 2222.
    tunnel->setSshHost(ssh.section(u':', 0, 0));
    tunnel->setSshPort(ssh.section(u':', 1).toLongLong());
    tunnel->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    // By key: the account's password is reset by every start of a test server.
    tunnel->setSshPrivateKeyPath(qEnvironmentVariable("MORROW_TEST_SSH_KEY"));

    // The tunnel is opened off the main thread, as connecting always is.
    const auto onWorker = [](const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc) {
        // The thread is joined before the return, so the references it captured stay valid and the
        // client is complete when the calling thread goes on to use it.
        std::shared_ptr<PostgresDatabaseClient> client;
        std::thread([&] { client = connectedClient(dbc); }).join();
        return client;
    };
    auto dbc = details();
    dbc->setSshTunnelModel(tunnel);
    const auto direct = onWorker(dbc);
    EXPECT_EQ(valueOf(*direct, QStringLiteral("SELECT 1")), QStringLiteral("1"));

    // A user string naming another host still goes through the tunnel, and
    // the certificate is checked against the name it gives.
    auto named = details();
    named->setSshTunnelModel(tunnel);
    named->setUseUserSpecifiedConnectionString(true);
    // Names under .invalid never resolve and port 1 is not the server's, so reaching PostgreSQL at
    // all proves that the tunnel's end was used instead.
    named->setUserSpecifiedConnectionString(QStringLiteral("host=db.invalid port=1 dbname=postgres user=%1")
                                                .arg(qEnvironmentVariable("MORROW_TEST_PG_USER")));
    QBError error;
    std::thread([&] { EXPECT_FALSE(named->createNewClient()->connect(&error)); }).join();
    // This failure comes from the TLS handshake: the server was reached, and its certificate was
    // compared with the name in the string, not with the tunnel's local end.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("does not match host name \"db.invalid\"")))
        << error.localizedDescription().toStdString();
    // Mode require encrypts without comparing names, so the same string now connects. A later
    // sslmode is simply appended, as the string had none.
    named->setUserSpecifiedConnectionString(named->userSpecifiedConnectionString() + QStringLiteral(" sslmode=require"));
    const auto throughTunnel = onWorker(named);
    EXPECT_EQ(valueOf(*throughTunnel, QStringLiteral("SELECT current_database()")), QStringLiteral("postgres"));
}

// With no CA chosen the server is verified against the CAs libpq trusts by
// default, as psql verifies it: ~/.postgresql/root.crt (PGSSLROOTCERT not
// set), and without that file the system's.
TEST_F(PostgresConnecting, WithNoCAChosenLibpqsOwnRootCertificateFileIsTrusted)
{
    const QString ca = qEnvironmentVariable("MORROW_TEST_PG_CA");
    if (ca.isEmpty()) {
        if (MorrowTest::runningInCI())
            FAIL() << "MORROW_TEST_PG_CA is not set; scripts/test starts the server with TLS";
        GTEST_SKIP() << "the test server has no TLS";
    }
    // An empty home directory keeps the test from reading or changing the user's own
    // ~/.postgresql.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousRoot = qgetenv("PGSSLROOTCERT");
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("PGSSLROOTCERT");
    // The environment belongs to the whole process and would reach later tests. The guard also
    // runs when an ASSERT leaves the test early. A variable that was not set is unset again, since
    // an empty value would still count as set.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        if (previousRoot.isNull())
            qunsetenv("PGSSLROOTCERT");
        else
            qputenv("PGSSLROOTCERT", previousRoot);
    });
    auto verifying = details();
    PostgresSSLDetails tls;
    tls.sslMode = QStringLiteral("verify-full");
    verifying->setSslDetails(tls);

    // The system's CAs do not know the test CA.
    QBError error;
    // Nothing is in the temporary home yet, so the test server's certificate has no known issuer
    // and verification must refuse it.
    auto refused = verifying->createNewClient();
    EXPECT_FALSE(refused->connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("certificate"))) << error.localizedDescription().toStdString();

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".postgresql")));
    ASSERT_TRUE(QFile::copy(ca, home.filePath(QStringLiteral(".postgresql/root.crt"))));
    // The details are unchanged and only the file is new, so the difference in outcome comes from
    // root.crt alone.
    const auto verified = std::static_pointer_cast<PostgresDatabaseClient>(verifying->createNewClient());
    error = QBError();
    ASSERT_TRUE(verified->connect(&error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(verified->isVerified());
    verified->disconnect();
}

TEST_F(PostgresConnecting, TLSModesAndTheCertificateRole)
{
    const QString ca = qEnvironmentVariable("MORROW_TEST_PG_CA");
    if (ca.isEmpty())
        GTEST_SKIP() << "the test server has no TLS";
    auto verifying = details();
    PostgresSSLDetails tls;
    tls.sslMode = QStringLiteral("verify-full");
    // The root certificate is given as stored bytes with no path, so the client must work without
    // a file named by the user.
    tls.setPath(PostgresSSLDetails::File::ServerRootCertificate, QString());
    tls.setData(PostgresSSLDetails::File::ServerRootCertificate, fileContents(ca));
    verifying->setSslDetails(tls);
    const auto verified = connectedClient(verifying);
    EXPECT_TRUE(verified->isEncrypted());
    EXPECT_TRUE(verified->isVerified());

    auto requiring = details();
    PostgresSSLDetails require;
    require.sslMode = QStringLiteral("require");
    requiring->setSslDetails(require);
    const auto unverified = connectedClient(requiring);
    // Encryption and verification are reported apart: require gives the first without the second.
    EXPECT_TRUE(unverified->isEncrypted());
    EXPECT_FALSE(unverified->isVerified());

    // The certificate role logs in from stored key data; the key's file is gone afterwards.
    QTemporaryDir runtime;
    // Points the runtime directory at one of the test's own, open to its owner only, so that any
    // file written there for the connection can be found afterwards.
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    auto certificate = details();
    certificate->setUsername(qEnvironmentVariable("MORROW_TEST_PG_CERT_USER"));
    // tls still holds verify-full and the root certificate from above; the client's key and
    // certificate are added to them.
    tls.setData(PostgresSSLDetails::File::ClientKey, fileContents(qEnvironmentVariable("MORROW_TEST_PG_CLIENT_KEY")));
    tls.setData(PostgresSSLDetails::File::ClientCertificate, fileContents(qEnvironmentVariable("MORROW_TEST_PG_CLIENT_CERT")));
    certificate->setSslDetails(tls);
    const auto client = connectedClient(certificate);
    qputenv("XDG_RUNTIME_DIR", previous);
    EXPECT_EQ(valueOf(*client, QStringLiteral("SELECT current_user")), qEnvironmentVariable("MORROW_TEST_PG_CERT_USER"));
    // Checked while the session is still open. Hidden and System are included so that a file under
    // a dot name, or a special file, is not overlooked.
    EXPECT_TRUE(QDir(runtime.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}
