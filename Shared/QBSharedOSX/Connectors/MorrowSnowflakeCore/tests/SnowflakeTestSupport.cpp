#include "SnowflakeTestSupport.h"

#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Library/SnowflakeLibrary.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<FakeSnowflakeServer>& fakeServer()
{
    static std::unique_ptr<FakeSnowflakeServer> fake;
    return fake;
}

// Pooled clients outlive single tests: the service stays until every test
// ran, then the pool lets go of its clients before the service stops.
class FakeServiceEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        MorrowDatabaseConnectionPool::releaseAllConnections();
        fakeServer().reset();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new FakeServiceEnvironment);

} // namespace

namespace SnowflakeTest {

FakeSnowflakeServer& server()
{
    auto& fake = fakeServer();
    if (!fake) {
        fake = std::make_unique<FakeSnowflakeServer>();
        SnowflakeLibrary::setTrustedCAFileForTests(fake->caFile());
        SnowflakeLibrary::setResolveForTests({fake->resolveEntry()});
    }
    return *fake;
}

std::shared_ptr<SnowflakeDatabaseConnectionDetails> details()
{
    auto details = std::make_shared<SnowflakeDatabaseConnectionDetails>();
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(FakeSnowflakeServer::account());
    details->setPort(server().port());
    details->setUsername(FakeSnowflakeServer::user());
    details->setPassword(FakeSnowflakeServer::password());
    return details;
}

std::shared_ptr<SnowflakeClient> connectedClient(QBError* error)
{
    auto client = std::make_shared<SnowflakeClient>(details());
    QBError failure;
    if (!client->connect(&failure)) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return client;
}

TabRun run(SnowflakeClient& client, const QStringList& statements)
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

} // namespace SnowflakeTest
