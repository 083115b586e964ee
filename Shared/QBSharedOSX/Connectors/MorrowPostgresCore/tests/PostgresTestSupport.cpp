/*
 * Connects the tests to the PostgreSQL server named by MORROW_TEST_PG, by three routes: the
 * engine's command line programs, the connector's own client and plain libpq. Host, port and user
 * come from the environment for all three, so they reach the same server. Scratch databases are
 * created and dropped through libpq, independently of the client under test. Failures come back as
 * error text, or as failed expectations where a caller has no use for the text.
 */
#include "PostgresTestSupport.h"

#include "Client/PostgresDatabaseClient.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowChildProcess.h"
#include <QUuid>

#include <libpq-fe.h>

#include <gtest/gtest.h>

namespace PostgresTest {

QString host()
{
    // The address is split at its first colon: "localhost:5433" gives the host "localhost" here
    // and 5433 in port(). Without a colon the port is 0.
    return MorrowTest::serverAddress("MORROW_TEST_PG").section(u':', 0, 0);
}

quint16 port()
{
    return quint16(MorrowTest::serverAddress("MORROW_TEST_PG").section(u':', 1).toUInt());
}

namespace {

// One of the engine's own programs on a database of the test server.
QString postgresClientProgram(const QString& program, const QStringList& options, const QString& database,
                              const QStringList& arguments, QString* failure, const QStringList& environment = {})
{
    MorrowTest::ChildProcess child;
    child.setEnvironment(environment);
    // The program's options go before the connection arguments and the caller's arguments after
    // them, so the order given by the caller is kept within each group.
    const auto process = child.run(
        program, options + QStringList{QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(port()),
                                       QStringLiteral("-U"), qEnvironmentVariable("MORROW_TEST_PG_USER"),
                                       QStringLiteral("-d"), database}
                     + arguments);
    // Output written before the failure is dropped. A successful run may also print nothing, so
    // only *failure tells the two apart; it is left untouched on success, and callers should pass
    // an empty string.
    if (!process.ok) {
        if (failure)
            *failure = QString::fromUtf8(process.standardError) + QStringLiteral(" (exit code %1)").arg(process.exitCode);
        return QString();
    }
    return QString::fromUtf8(process.standardOutput);
}

} // namespace

QString psql(const QString& database, const QStringList& arguments, QString* failure, const QStringList& environment)
{
    // -X skips the user's psqlrc, which could change the output. ON_ERROR_STOP makes a script end
    // with a nonzero exit code at its first error; without it psql would go on and report success.
    return postgresClientProgram(QStringLiteral("psql"),
                                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                                  QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
                                 database, arguments, failure, environment);
}

QString pgDump(const QString& database, const QStringList& options, QString* failure)
{
    return postgresClientProgram(QStringLiteral("pg_dump"), options, database, {}, failure);
}

QString withoutRestrictLines(const QString& dump)
{
    QStringList lines = dump.split(u'\n');
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("\\restrict")) || line.startsWith(QLatin1String("\\unrestrict"));
    });
    return lines.join(u'\n');
}

QString pgDumpSchema(const QString& database, QString* failure)
{
    return postgresClientProgram(QStringLiteral("pg_dump"),
                                 {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")},
                                 database, {}, failure);
}

std::shared_ptr<PostgresDatabaseConnectionDetails> details(const QString& database)
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dbc->setHost(host());
    dbc->setPort(port());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setDatabase(database);
    return dbc;
}

std::shared_ptr<PostgresDatabaseClient> connectedClient(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc)
{
    // The cast is unchecked and relies on these details creating a PostgreSQL client.
    auto client = std::static_pointer_cast<PostgresDatabaseClient>(dbc->createNewClient());
    QBError error;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. The
    // client is returned even when the connection failed.
    EXPECT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();
    return client;
}

TabRun run(PostgresDatabaseClient& client, const QStringList& statements, quint64 firstLine)
{
    TabRun result;
    result.holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList details;
    qint64 location = 0;
    quint64 line = firstLine;
    for (const QString& statement : statements) {
        details.append(QBQueryDetails::detailsWithQuery(statement, line, QBRange{location, qint64(statement.size())}));
        location += statement.size() + 1;
        line += quint64(statement.count(u'\n')) + 1;
    }
    // The holder reports a running total, so each hand-over is recorded as the difference from the
    // last one: totals of 100 and 250 are stored as 100 and 150. The callbacks refer to locals of
    // this function and must not be called after it returns.
    quint64 handed = 0;
    client.executeQueryDetails(details, result.holder,
                               {[&] { ++result.completed; },
                                [&] {
                                    const quint64 total = result.holder->totalResultCount();
                                    result.handOvers.append(qint64(total - handed));
                                    handed = total;
                                },
                                nullptr},
                               &result.error);
    return result;
}

QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    QStringList texts;
    for (const auto& message : set->messages())
        texts.append(message.string());
    return texts;
}

} // namespace PostgresTest

namespace PostgresTest {

namespace {

// Runs the SQL on a connection of its own; the rows' first column, or the error.
QString execOn(const QString& database, const QString& sql, QStringList* rows)
{
    // Values are not quoted, so none of them may contain spaces. User and database are filled in
    // by one arg call, which keeps a percent sign in the user name from being taken for a
    // placeholder.
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                                    .arg(host())
                                    .arg(port())
                                    .arg(qEnvironmentVariable("MORROW_TEST_PG_USER"), database)
                                    .toUtf8();
    PGconn* connection = PQconnectdb(conninfo.constData());
    QString error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(connection));
    } else {
        // PQexec runs several statements in one implicit transaction and returns only the last
        // result. CREATE DATABASE and DROP DATABASE cannot run in a transaction block, so they are
        // sent alone.
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        // Both statuses mean success: the first for commands without rows, the second for queries,
        // even those that return none.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = QString::fromUtf8(PQerrorMessage(connection));
        else if (rows)
            for (int row = 0; row < PQntuples(result); ++row)
                rows->append(QString::fromUtf8(PQgetvalue(result, row, 0)));
        PQclear(result);
    }
    // Needed after a failed connection too, since PQconnectdb allocates the object either way. The
    // error text was copied before, as it is freed here.
    PQfinish(connection);
    return error;
}

} // namespace

ScratchDatabase::ScratchDatabase(const QString& stem)
    : m_name(QStringLiteral("%1_%2").arg(stem, QUuid::createUuid().toString(QUuid::Id128).left(12)))
{
    const QString error = execOn(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(m_name), nullptr);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

ScratchDatabase::~ScratchDatabase()
{
    // Pooled connections are released first, for every database and not just this one. FORCE then
    // ends whatever sessions are left, which would otherwise make the drop fail.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    execOn(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), nullptr);
}

QString ScratchDatabase::exec(const QString& sql) const
{
    return execOn(m_name, sql, nullptr);
}

QStringList ScratchDatabase::column(const QString& sql) const
{
    QStringList rows;
    // An error fails the test but does not stop it; the caller then gets an empty list.
    const QString error = execOn(m_name, sql, &rows);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return rows;
}

std::shared_ptr<PostgresDatabaseConnectionDetails> ScratchDatabase::details() const
{
    return PostgresTest::details(m_name);
}

} // namespace PostgresTest
