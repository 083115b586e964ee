/*
 * Gives the MySQL tests their connections, unique names and command line tools. Server address and
 * credentials come from the test environment, so no server is fixed here. runAsAdmin() goes
 * through serverDetails() and connectedClient(), while the mariadb functions share runTool() and
 * start a separate program against the same server.
 */
#include "MySQLTestSupport.h"

#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include "MorrowTestSupport.h"

#include <QCoreApplication>
#include "MorrowChildProcess.h"
#include <QUuid>

#include <atomic>

namespace MySQLTest {

// Builds new details at each call, so a test may change its own, for instance the database,
// without touching another's. The address is split at the first colon: db:3307 gives host db and
// port 3307.
std::shared_ptr<MySQLDatabaseConnectionDetails> serverDetails(bool withDatabase)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_MYSQL");
    auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    details->setHost(address.section(u':', 0, 0));
    details->setPort(address.section(u':', 1).toULongLong());
    details->setUsername(qEnvironmentVariable("MORROW_TEST_MYSQL_USER"));
    details->setPassword(qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    if (withDatabase)
        details->setDatabase(qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"));
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return details;
}

// Returns null when connecting fails, with the reason in error, so callers must check before use.
std::shared_ptr<MySQLClient> connectedClient(const std::shared_ptr<MySQLDatabaseConnectionDetails>& details,
                                             QBError* error)
{
    auto client = std::static_pointer_cast<MySQLClient>(details->createNewClient());
    if (!client->connect(error))
        return nullptr;
    return client;
}

// Runs the statements in order over one connection and stops at the first failure; what ran before
// is not undone. A null error means that all succeeded. The user is the one from serverDetails(),
// so it needs the right to create and drop.
QBError runAsAdmin(const QStringList& statements)
{
    QBError error;
    const auto client = connectedClient(serverDetails(), &error);
    if (!client)
        return error;
    for (const QString& statement : statements) {
        if (!client->executeNonQuery(statement, &error))
            return error;
    }
    return {};
}

// The process id keeps test programs running side by side apart, and the atomic counter does so
// for calls within one, as in items_4711_1.
QString uniqueName(const QString& prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++counter);
}

namespace {

// One of MariaDB's programs on the test server, the connection's options first.
QString runTool(const QString& program, const QStringList& arguments, const QByteArray& input, QString* failure)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_MYSQL");
    MorrowTest::ChildProcess tool;
    // The password goes through the environment, never the command line.
    tool.setEnvironment({QStringLiteral("MYSQL_PWD=") + qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD")});
    // MariaDB's programs accept --no-defaults just as the first argument; it keeps the machine's
    // option files from changing the result.
    const auto process = tool.run(program,
                                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
                                              address.section(u':', 0, 0), QStringLiteral("-P"), address.section(u':', 1),
                                              QStringLiteral("-u"), qEnvironmentVariable("MORROW_TEST_MYSQL_USER")}
                                      + arguments,
                                  input);
    // A program that succeeds may print nothing as well, so an empty result alone is no sign of an
    // error; failure is.
    if (!process.ok) {
        if (failure)
            *failure = QString::fromUtf8(process.standardError) + QStringLiteral(" (exit code %1)").arg(process.exitCode);
        return QString();
    }
    return QString::fromUtf8(process.standardOutput);
}

} // namespace

QString mariadb(const QStringList& arguments, const QByteArray& input, QString* failure)
{
    // -N leaves out the column names and -B separates values by tabs, so the output holds little
    // but the data.
    return runTool(QStringLiteral("mariadb"),
                   QStringList{QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("--default-character-set=utf8mb4")} + arguments,
                   input, failure);
}

QString mariadbAsShipped(const QStringList& arguments, const QByteArray& input, QString* failure)
{
    // Leaves those switches out, so the output has the program's default format.
    return runTool(QStringLiteral("mariadb"), arguments, input, failure);
}

QString mariadbDump(const QStringList& arguments, QString* failure)
{
    return runTool(QStringLiteral("mariadb-dump"), arguments, QByteArray(), failure);
}

} // namespace MySQLTest
