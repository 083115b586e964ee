#include "PostgresTestSupport.h"

#include "Client/PostgresDatabaseClient.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace PostgresTest {

QString host()
{
    return MorrowTest::serverAddress("MORROW_TEST_PG").section(u':', 0, 0);
}

quint16 port()
{
    return quint16(MorrowTest::serverAddress("MORROW_TEST_PG").section(u':', 1).toUInt());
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
    auto client = std::static_pointer_cast<PostgresDatabaseClient>(dbc->createNewClient());
    QBError error;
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
