/*
 * Gives the ClickHouse tests their connections, statements and fixtures. details() reads the test
 * server's address and login from the environment, connectedClient() connects with them, and
 * exec() and scalar() open a client of their own per call, so no session state carries over
 * between calls. Statements given to those two pass through named(), which keeps fixture names
 * apart between processes; run() passes its statements on unchanged.
 */
#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "bridge/ClickHouseBridge.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowTestSupport.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUuid>

namespace ClickHouseTest {

// Copies before freeing, so the bridge's pointer must not be used afterwards. Null goes to the
// free function too and reads as "<null>".
std::string takeText(char* text)
{
    const std::string copy = text ? text : "<null>";
    qbnx_clickhouse_free_cstring(text);
    return copy;
}

std::shared_ptr<ClickHouseDatabaseConnectionDetails> details()
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_CLICKHOUSE");
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(address.section(u':', 0, 0));
    // An address without a colon gives an empty section here, which converts to port 0.
    details->setPort(address.section(u':', 1).toULongLong());
    details->setUsername(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER"));
    details->setPassword(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD"));
    // Set outright because a remote test host would otherwise get TLS, which the plain HTTP port
    // doesn't speak.
    details->setUseTLS(false);
    return details;
}

// Answers null when the connect fails, and the reason reaches the caller only if error was passed.
std::shared_ptr<ClickHouseClient> connectedClient(QBError* error)
{
    auto client = std::make_shared<ClickHouseClient>(details());
    QBError failure;
    if (!client->connect(&failure)) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return client;
}

TabRun run(ClickHouseClient& client, const QStringList& statements)
{
    return MorrowTest::runInTab(client, statements);
}

QString exec(const QStringList& statements)
{
    QBError error;
    const auto client = connectedClient(&error);
    if (!client)
        return error.localizedDescription();
    for (const QString& statement : statements) {
        if (!client->executeNonQuery(named(statement), &error))
            return named(statement) + QStringLiteral(": ") + error.localizedDescription();
    }
    return QString();
}

QString scalar(const QString& query)
{
    QBError error;
    const auto client = connectedClient(&error);
    const auto rows = client ? client->executeQuery(named(query), &error) : nullptr;
    // A query without rows also ends here, so an empty result reads as "error: " and not as an
    // empty cell. A NULL cell, by contrast, gives an empty text.
    if (!rows || !rows->next(&error))
        return QStringLiteral("error: ") + error.localizedDescription();
    return rows->stringForColumnIndex(0).value_or(QString());
}

QString named(const QString& text)
{
    // An underscore is a word character, so a name that already carries its process id no longer
    // matches: in process 4321 ch87_beta becomes ch87_beta_4321, and a second pass leaves that
    // alone.
    static const QRegularExpression fixtureName(QStringLiteral("\\b(CH87_zeta|ch87_beta|ch87_events)\\b"));
    QString result = text;
    return result.replace(fixtureName, QStringLiteral("\\1_%1").arg(QCoreApplication::applicationPid()));
}

QString makeTreeFixture()
{
    // Order matters: leftovers of an earlier run go first, and keyed must exist before its view
    // and its rows. The insert leaves out note, so both rows get 'none'; plain holds a repeated
    // row and the text 'null', which is not NULL.
    return exec({QStringLiteral("DROP TABLE IF EXISTS default.ch87_events"),
                 QStringLiteral("CREATE TABLE default.ch87_events (id UInt64) ENGINE = Log"),
                 QStringLiteral("DROP DATABASE IF EXISTS CH87_zeta"), QStringLiteral("DROP DATABASE IF EXISTS ch87_beta"),
                 QStringLiteral("CREATE DATABASE CH87_zeta"), QStringLiteral("CREATE DATABASE ch87_beta"),
                 QStringLiteral("CREATE TABLE ch87_beta.keyed (ID UInt32, id String, name Nullable(String), note String DEFAULT 'none') "
                                "ENGINE = MergeTree ORDER BY ID"),
                 QStringLiteral("CREATE TABLE ch87_beta.plain (a Int64, b String) ENGINE = Log"),
                 QStringLiteral("CREATE VIEW ch87_beta.recent AS SELECT ID, name FROM ch87_beta.keyed"),
                 QStringLiteral("INSERT INTO ch87_beta.keyed (ID, id, name) VALUES (1, 'a', 'one'), (2, 'b', NULL)"),
                 QStringLiteral("INSERT INTO ch87_beta.plain VALUES (1, 'x'), (1, 'x'), (2, 'null')")});
}

QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    return MorrowTest::messageTexts(set);
}

} // namespace ClickHouseTest
