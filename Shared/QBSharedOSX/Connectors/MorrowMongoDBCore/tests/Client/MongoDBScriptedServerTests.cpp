// The client against scripted servers (python3-mockupdb, testsupport/Mongo):
// what the real test server cannot show, authentication and the cancel.
#include "Client/MongoDBResultSet.h"
#include "Client/NewMongoDBClient.h"
#include "Connection/MongoDBDatabaseConnectionDetails.h"
#include "MongoDBTestSupport.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <thread>

namespace {

using MongoTest::ScriptedMongo;

class MongoDBScripted : public ::testing::Test {
protected:
    void SetUp() override { MONGO_REQUIRE_SCRIPTED_SERVERS(); }
};

} // namespace

TEST_F(MongoDBScripted, ARefusedSaslStartFailsWithTheServersMessage)
{
    ScriptedMongo server;
    ASSERT_TRUE(server.start({QStringLiteral("auth_refused")}));
    auto details = server.details();
    details->setUsername(QStringLiteral("a@b"));
    details->setPassword(QStringLiteral("p:w"));
    details->setAuthenticationSource(QStringLiteral("accounts"));
    const auto client = details->createNewClient();
    QBError error;
    EXPECT_FALSE(client->connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Authentication failed.")))
        << MongoTest::text(error.localizedDescription());
    EXPECT_FALSE(client->isConnected());
    const QJsonObject seen = server.report();
    EXPECT_EQ(seen.value(QStringLiteral("mechanism")).toString(), QStringLiteral("SCRAM-SHA-256"));
    EXPECT_EQ(seen.value(QStringLiteral("user")).toString(), QStringLiteral("a@b"));
    EXPECT_EQ(seen.value(QStringLiteral("db")).toString(), QStringLiteral("accounts"));
}

TEST_F(MongoDBScripted, AScramExchangeAcceptsAPasswordOfAwkwardCharacters)
{
    const QString password = QStringLiteral("p@ss:w/rd%é");
    ScriptedMongo server;
    ASSERT_TRUE(server.start({QStringLiteral("scram"), password}));
    auto details = server.details();
    details->setUsername(QStringLiteral("a@b"));
    details->setPassword(password);
    const auto client = std::dynamic_pointer_cast<NewMongoDBClient>(details->createNewClient());
    QBError error;
    EXPECT_TRUE(client->connect(&error)) << MongoTest::text(error.localizedDescription());
    EXPECT_EQ(client->serverVersion(), QStringLiteral("MongoDB 7.0.0"));
    const QJsonObject seen = server.report();
    EXPECT_TRUE(seen.value(QStringLiteral("proofAccepted")).toBool()) << MongoTest::text(QString::fromUtf8(QJsonDocument(seen).toJson()));
    EXPECT_EQ(seen.value(QStringLiteral("user")).toString(), QStringLiteral("a@b"));
    // Without an authentication source the account's database is the connection's.
    EXPECT_EQ(seen.value(QStringLiteral("db")).toString(), QStringLiteral("shop"));
}

TEST_F(MongoDBScripted, ACancelIsSeenAtTheNextHandOverAndEndsTheCursor)
{
    // The first batch holds 150 documents: a cancel made at the first
    // hand-over keeps its one row; one that comes after it, while the next
    // rows are read, is seen at the second hand-over and keeps 101. Neither
    // asks for more, and both end the server's cursor.
    for (const auto& [cancelAt, kept] : {std::pair{1, 1u}, std::pair{2, 101u}}) {
        SCOPED_TRACE(cancelAt);
        ScriptedMongo server;
        ASSERT_TRUE(server.start({QStringLiteral("cancel")}));
        const auto client = std::dynamic_pointer_cast<NewMongoDBClient>(server.details()->createNewClient());
        QBError error;
        ASSERT_TRUE(client->connect(&error)) << MongoTest::text(error.localizedDescription());

        QBNoSQLFilter filter;
        filter.setCollectionPath({QStringLiteral("orders")});
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        int handOvers = 0;
        const bool succeeded = client->executeFilter(
            filter, holder, {}, {},
            [&, cancelAt = cancelAt] {
                if (++handOvers == cancelAt)
                    holder->cancel();
            },
            {}, &error);
        EXPECT_TRUE(succeeded) << MongoTest::text(error.localizedDescription());
        const auto sets = holder->resultSets();
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets.first()->numberOfRows(), kept);
        EXPECT_EQ(std::dynamic_pointer_cast<MongoDBResultSet>(sets.first())->documentCount(), kept);
        EXPECT_TRUE(sets.first()->messages().isEmpty()) << "no completion message";
        EXPECT_FALSE(sets.first()->finished());
        const QJsonObject seen = server.report();
        EXPECT_FALSE(seen.value(QStringLiteral("getMore")).toBool());
        EXPECT_EQ(seen.value(QStringLiteral("killed")).toVariant().toList(), QVariantList{4242});
        client->disconnect();
    }
}

// The read has gone on ahead of the rows (past its first ten thousand
// documents) when the server refuses the next batch: the run fails with the
// server's message and keeps the rows of the batch it had.
TEST_F(MongoDBScripted, ARefusedBatchDuringALongReadFailsTheRunWithTheServersMessage)
{
    ScriptedMongo server;
    ASSERT_TRUE(server.start({QStringLiteral("refused_getmore")}));
    const auto client = std::dynamic_pointer_cast<NewMongoDBClient>(server.details()->createNewClient());
    QBError error;
    ASSERT_TRUE(client->connect(&error)) << MongoTest::text(error.localizedDescription());

    QBNoSQLFilter filter;
    filter.setCollectionPath({QStringLiteral("orders")});
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    EXPECT_FALSE(client->executeFilter(filter, holder, {}, {}, {}, {}, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("cursor id 4343 not found")))
        << MongoTest::text(error.localizedDescription());
    const auto sets = holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets.first()->numberOfRows(), 12000u);
    EXPECT_TRUE(server.report().value(QStringLiteral("getMore")).toBool());
    client->disconnect();
}
