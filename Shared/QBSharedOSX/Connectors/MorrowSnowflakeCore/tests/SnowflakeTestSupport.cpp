#include "SnowflakeTestSupport.h"

#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Library/SnowflakeLibrary.h"

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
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

} // namespace SnowflakeTest
