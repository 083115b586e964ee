#include "MySQLTestSupport.h"

#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include "MorrowTestSupport.h"

#include <QCoreApplication>
#include <QUuid>

#include <atomic>

namespace MySQLTest {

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

std::shared_ptr<MySQLClient> connectedClient(const std::shared_ptr<MySQLDatabaseConnectionDetails>& details,
                                             QBError* error)
{
    auto client = std::static_pointer_cast<MySQLClient>(details->createNewClient());
    if (!client->connect(error))
        return nullptr;
    return client;
}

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

QString uniqueName(const QString& prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace MySQLTest
