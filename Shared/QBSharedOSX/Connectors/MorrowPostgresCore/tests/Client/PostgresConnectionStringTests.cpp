#include "Client/PostgresDatabaseClient.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(PostgresDatabaseClient::generateConnInfoString(nullptr, dbc, QString()),
              QStringLiteral("dbname='postgres' port=5432 user='o\\'neil' sslmode='prefer' host='db.example'"));

    PostgresSSLDetails tls;
    tls.sslMode = QStringLiteral("disable");
    tls.setPath(PostgresSSLDetails::File::ClientKey, QStringLiteral("/x/key.pem"));
    tls.setData(PostgresSSLDetails::File::ClientKey, QByteArray("key"));
    dbc.setSslDetails(tls);
    EXPECT_EQ(keys(PostgresDatabaseClient::generateConnInfoOptions(nullptr, dbc, QStringLiteral("db"))),
              QStringList({QStringLiteral("dbname"), QStringLiteral("port"), QStringLiteral("user"),
                           QStringLiteral("sslmode"), QStringLiteral("host")}));

    // Verifying without a root certificate of its own uses the system's bundle.
    tls = PostgresSSLDetails();
    tls.sslMode = QStringLiteral("verify-full");
    dbc.setSslDetails(tls);
    EXPECT_TRUE(keys(PostgresDatabaseClient::generateConnInfoOptions(nullptr, dbc, QString()))
                    .contains(QStringLiteral("sslrootcert")));
}

TEST(PostgresConnectionStrings, AnUnknownTLSModeIsRefusedBeforeLibpq)
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setHost(QStringLiteral("127.0.0.1"));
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
    EXPECT_EQ(PostgresDatabaseClient::splitPostgresArray(QStringLiteral("a,b")), std::nullopt);
    QString schema, object;
    PostgresDatabaseClient::splitString(QStringLiteral("\"public\".'t'"), &schema, &object);
    EXPECT_EQ(schema, QStringLiteral("public"));
    EXPECT_EQ(object, QStringLiteral("t"));
    EXPECT_TRUE(PostgresDatabaseClient::isTableNameValid(QStringLiteral("Größe_1-a")));
    EXPECT_FALSE(PostgresDatabaseClient::isTableNameValid(QStringLiteral("a b")));
    EXPECT_FALSE(PostgresDatabaseClient::isTableNameValid(QStringLiteral("a.b")));
}
