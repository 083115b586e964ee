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
    TabRun result;
    result.holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList list;
    qint64 location = 0;
    for (const QString& statement : statements) {
        list.append(QBQueryDetails::detailsWithQuery(statement, 0, QBRange{location, qint64(statement.size())}));
        location += statement.size() + 1;
    }
    quint64 handed = 0;
    client.executeQueryDetails(list, result.holder,
                               {nullptr,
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

} // namespace ClickHouseTest
