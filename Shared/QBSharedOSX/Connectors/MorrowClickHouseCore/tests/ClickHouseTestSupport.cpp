#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowTestSupport.h>

#include <QUuid>

namespace ClickHouseTest {

std::shared_ptr<ClickHouseDatabaseConnectionDetails> details()
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_CLICKHOUSE");
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(address.section(u':', 0, 0));
    details->setPort(address.section(u':', 1).toULongLong());
    details->setUsername(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER"));
    details->setPassword(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD"));
    details->setUseTLS(false);
    return details;
}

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

QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    return MorrowTest::messageTexts(set);
}

} // namespace ClickHouseTest
