/*
 * Checks how connection settings become libpq options and how pasted texts are taken apart, with
 * no server needed. Most tests fill a PostgresDatabaseConnectionDetails and pass it, or just a
 * text, to static functions of PostgresDatabaseClient, comparing what comes back. The one test
 * that calls connect() expects to be refused.
 */
#include "Client/PostgresDatabaseClient.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <gtest/gtest.h>

namespace {

// The option names in the order they were generated, so that a comparison notices a wrong order as
// well as a missing or extra option.
QStringList keys(const PostgresDatabaseClient::ConnInfoOptions& options)
{
    QStringList names;
    for (const auto& option : options)
        names.append(option.first);
    return names;
}

} // namespace

TEST(PostgresConnectionStrings, OptionsComeInLibpqsOrderWithQuotedValues)
{
    PostgresDatabaseConnectionDetails dbc;
    dbc.setUsername(QStringLiteral("o'neil"));
    dbc.setHost(QStringLiteral("db.example"));
    PostgresSSLDetails tls;
    tls.sslMode = QStringLiteral("require");
    dbc.setSslDetails(tls);
    // No port was set and no database is passed, so 5432 and postgres are filled in. The quote in
    // o'neil is escaped with a backslash, as libpq's connection strings require; a bare one would
    // end the value early.
    EXPECT_EQ(PostgresDatabaseClient::generateConnInfoString(nullptr, dbc, QString()),
              QStringLiteral("dbname='postgres' port=5432 user='o\\'neil' sslmode='require' host='db.example'"));

    tls = PostgresSSLDetails();
    tls.sslMode = QStringLiteral("disable");
    tls.setPath(PostgresSSLDetails::File::ClientKey, QStringLiteral("/x/key.pem"));
    tls.setData(PostgresSSLDetails::File::ClientKey, QByteArray("key"));
    dbc.setSslDetails(tls);
    // With TLS off the client key is left out, although both its path and its data are set.
    EXPECT_EQ(keys(PostgresDatabaseClient::generateConnInfoOptions(nullptr, dbc, QStringLiteral("db"))),
              QStringList({QStringLiteral("dbname"), QStringLiteral("port"), QStringLiteral("user"),
                           QStringLiteral("sslmode"), QStringLiteral("host")}));

    // Verifying without a root certificate of its own uses the system's bundle,
    // or what libpq's own PGSSLROOTCERT names.
    tls = PostgresSSLDetails();
    tls.sslMode = QStringLiteral("verify-full");
    dbc.setSslDetails(tls);
    // The expected result depends on the environment: the option is generated exactly when
    // PGSSLROOTCERT is not set, since an explicit sslrootcert would override the variable.
    EXPECT_EQ(keys(PostgresDatabaseClient::generateConnInfoOptions(nullptr, dbc, QString()))
                  .contains(QStringLiteral("sslrootcert")),
              !qEnvironmentVariableIsSet("PGSSLROOTCERT"));
}

TEST(PostgresConnectionStrings, WithoutSettingsTheServerIsVerifiedAndThroughATunnelByItsOwnName)
{
    const auto valueOf = [](const PostgresDatabaseClient::ConnInfoOptions& options, const QString& key) {
        for (const auto& [name, value] : options)
            if (name == key)
                return value;
        return QStringLiteral("<none>");
    };
    PostgresDatabaseConnectionDetails dbc;
    dbc.setHost(QStringLiteral("db.example"));
    const auto direct = PostgresDatabaseClient::generateConnInfoOptions(nullptr, dbc, QString());
    // The mode is compared with the literal as well as with defaultSSLMode(), so that changing the
    // default makes this test fail instead of passing unnoticed.
    EXPECT_EQ(valueOf(direct, QStringLiteral("sslmode")), QStringLiteral("verify-full"));
    EXPECT_EQ(valueOf(direct, QStringLiteral("sslmode")), PostgresSSLDetails::defaultSSLMode());
    EXPECT_EQ(valueOf(direct, QStringLiteral("host")), QStringLiteral("db.example"));
    EXPECT_EQ(valueOf(direct, QStringLiteral("hostaddr")), QStringLiteral("<none>"));

    // Through a tunnel: connected at its end, the certificate checked against db.example.
    const auto tunnel = std::make_shared<QBChilkatSSHTunnelHelper>();
    // The helper is never opened; its presence alone changes the options. libpq connects to
    // hostaddr when it is given and keeps host for checking the certificate, so both are needed.
    const auto tunnelled = PostgresDatabaseClient::generateConnInfoOptions(tunnel, dbc, QString());
    EXPECT_EQ(valueOf(tunnelled, QStringLiteral("host")), QStringLiteral("db.example"));
    EXPECT_EQ(valueOf(tunnelled, QStringLiteral("hostaddr")), QStringLiteral("127.0.0.1"));

    // Only a single network name counts, in either string form. A socket directory, a list of two
    // hosts and a string without a host do not.
    for (const auto& [text, named] : {std::pair{"host=db.example port=5", true}, {"postgresql://db.example/x", true},
                                      {"host=/run/postgresql", false}, {"host=a,b", false}, {"dbname=x", false}})
        EXPECT_EQ(PostgresDatabaseClient::connectionStringNamesOneHost(QString::fromLatin1(text)), named) << text;
}

TEST(PostgresConnectionStrings, ATLSFailureSaysWhatTheUserCanChoose)
{
    // Takes libpq's message and the TLS mode in use; an empty answer means there is nothing to
    // suggest.
    const auto advice = [](const char* failure, const char* mode) {
        return PostgresDatabaseClient::tlsFailureAdvice(QString::fromLatin1(failure), QString::fromLatin1(mode));
    };
    EXPECT_TRUE(advice("server does not support SSL, but SSL was required", "verify-full").contains(QStringLiteral("\"disable\"")));
    for (const char* failure : {"SSL error: certificate verify failed",
                                "server certificate for \"a\" does not match host name \"b\""}) {
        const QString text = advice(failure, "verify-full");
        EXPECT_TRUE(text.contains(QStringLiteral("could not be verified")) && text.contains(QStringLiteral("\"require\"")))
            << failure;
    }
    // Advice to choose "require" would be no help to someone already using it, and a wrong
    // password has nothing to do with TLS.
    EXPECT_TRUE(advice("SSL error: certificate verify failed", "require").isEmpty());
    EXPECT_TRUE(advice("password authentication failed for user \"x\"", "verify-full").isEmpty());
}

TEST(PostgresConnectionStrings, AnUnknownTLSModeIsRefusedBeforeLibpq)
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setHost(QStringLiteral("127.0.0.1"));
    // Nothing is expected to listen on port 1. The message must be about the mode, so the refusal
    // has to come before any attempt to connect.
    dbc->setPort(1);
    PostgresSSLDetails tls;
    tls.sslMode = QStringLiteral("preferr");
    dbc->setSslDetails(tls);
    QBError error;
    EXPECT_FALSE(dbc->createNewClient()->connect(&error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Unknown TLS mode \"preferr\"")))
        << error.localizedDescription().toStdString();
}

TEST(PostgresConnectionStrings, PastedStringsSplitIntoTheirParts)
{
    // A port that is not given reads 0. In the URL p%40ss is decoded to p@ss and the parameters
    // after the question mark stay out of the database name. A bare word is taken as a host, and
    // an empty text is not parsed.
    const struct {
        const char* text;
        bool parsed;
        const char* host;
        qint64 port;
        const char* user;
        const char* password;
        const char* database;
    } cases[] = {
        {"postgresql://u:p%40ss@h:5433/db?x=1", true, "h", 5433, "u", "p@ss", "db"},
        {"user=ann password='s e' host=h dbname=d", true, "h", 0, "ann", "'s", "d"},
        {"user='ann' password=pw host=h dbname=d port=6000", true, "h", 6000, "ann", "pw", "d"},
        {"db.example", true, "db.example", 0, "", "", ""},
        {"", false, "", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        QString host, user, password, database;
        // Starts at a value no case expects, so the 0 of a missing port must have been written by
        // the function, even where it returns false.
        qint64 port = -1;
        EXPECT_EQ(PostgresDatabaseClient::splitPostgresConnectionString(QString::fromUtf8(c.text), &host, &port, &user,
                                                                        &password, &database),
                  c.parsed)
            << c.text;
        EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
        EXPECT_EQ(user, QString::fromUtf8(c.user)) << c.text;
        EXPECT_EQ(password, QString::fromUtf8(c.password)) << c.text;
        EXPECT_EQ(database, QString::fromUtf8(c.database)) << c.text;
    }

    EXPECT_EQ(PostgresDatabaseClient::splitPostgresArray(QStringLiteral("{a,\"b c\"}")),
              QStringList({QStringLiteral("a"), QStringLiteral("b c")}));
    // Without its braces the text is no array, which is reported as nullopt and not as a list of
    // one or two elements.
    EXPECT_EQ(PostgresDatabaseClient::splitPostgresArray(QStringLiteral("a,b")), std::nullopt);
    QString schema, object;
    // Split at the dot, with double and single quotes both removed from around the parts.
    PostgresDatabaseClient::splitString(QStringLiteral("\"public\".'t'"), &schema, &object);
    EXPECT_EQ(schema, QStringLiteral("public"));
    EXPECT_EQ(object, QStringLiteral("t"));
    // Letters beyond ASCII, digits, underscore and hyphen are accepted; a blank or a dot is not,
    // the dot being what separates schema and table.
    EXPECT_TRUE(PostgresDatabaseClient::isTableNameValid(QStringLiteral("Größe_1-a")));
    EXPECT_FALSE(PostgresDatabaseClient::isTableNameValid(QStringLiteral("a b")));
    EXPECT_FALSE(PostgresDatabaseClient::isTableNameValid(QStringLiteral("a.b")));
}
