#include "Conformance/MorrowConnectorConformance.h"

#include "Client/NewMongoDBClient.h"
#include "MongoDBTestSupport.h"

#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBNull.h>

#include <QCoreApplication>

#include <mutex>

namespace {

QString conformanceDatabase()
{
    static const QString database = QStringLiteral("conformance_%1").arg(QCoreApplication::applicationPid());
    return database;
}

// Seeded once per run, by the first test: counting documents, one of each
// kind and the endless one.
void seedConformanceDatabase()
{
    static std::once_flag seeded;
    std::call_once(seeded, [] {
        const QString database = conformanceDatabase();
        MongoTest::seedMany(database, QStringLiteral("counting"), 250,
                            [](int n) { return QStringLiteral(R"({"n": %1, "name": "row %1"})").arg(n + 1); });
        MongoTest::seed(database, QStringLiteral("kinds"), {R"({"i": 42, "s": "text", "z": null, "d": 2.5})"});
        MongoTest::seedMany(database, QStringLiteral("endless"), 100000,
                            [](int n) { return QStringLiteral(R"({"n": %1})").arg(n); });
    });
}

MorrowConformanceTarget mongoTarget()
{
    MorrowConformanceTarget target;
    target.name = "MongoDB";
    target.makeDetails = []() -> std::shared_ptr<MorrowDBC> {
        if (MorrowTest::serverAddress(MongoTest::kServerVariable).isEmpty()) {
            if (MorrowTest::runningInCI())
                ADD_FAILURE() << MongoTest::kServerVariable << " is not set; scripts/test starts this server";
            return nullptr;
        }
        seedConformanceDatabase();
        return MongoTest::details(conformanceDatabase());
    };
    target.fillRule = NewMongoDBClient::fillRule();
    // Commands are the statements; "_id" counts from 1. The test server keeps
    // every stored "_id" as an ObjectId, so an aggregate sets it from "n".
    target.rowsStatement = [](int rows) {
        return QStringLiteral(R"({"aggregate": "counting", "pipeline": [{"$match": {"n": {"$lte": %1}}}, )"
                              R"({"$sort": {"n": 1}}, {"$project": {"_id": "$n", "name": 1}}], "cursor": {}})")
            .arg(rows);
    };
    // "_id" is a column of every find, here projected away.
    target.valuesStatement = QStringLiteral(R"({"find": "kinds", "projection": {"_id": 0}})");
    target.values = {QBNull(), qint64(42), QStringLiteral("text"), QBNull(), 2.5};
    target.failingStatement = QStringLiteral(R"({"noSuchCommand": 1})");
    target.errorText = QStringLiteral("no such command");
    target.endlessStatement = QStringLiteral(R"({"find": "endless", "batchSize": 1})");
    target.databaseName = conformanceDatabase();
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(MongoDB, MorrowConnectorConformance, ::testing::Values(mongoTarget()),
                         MorrowConnectorConformance::targetName);
