/*
 * Runs the MongoDB client against a server and checks what arrives in the result sets: listings,
 * finds, commands, value types, long reads, cancels and a connection through an SSH tunnel. The
 * fixture gives each test a database name and connection details; the test seeds its collections,
 * connects with mongoClient, and runs a filter through runFilter or command texts through
 * executeQueryDetails. Both ways put their rows into a holder, from which the tests read the sets
 * once the run is over.
 */
#include "Client/MongoDBResultSet.h"
#include "Client/NewMongoDBClient.h"
#include "MongoDBTestSupport.h"
#include <Connections/MorrowSSHTestTunnel.h>
#include "MorrowTestSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <bson/bson.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Gives null if connectedClient does or if the client is of another class, so the tests assert the
// result before using it.
std::shared_ptr<NewMongoDBClient> mongoClient(const std::shared_ptr<MongoDBDatabaseConnectionDetails>& details)
{
    return std::dynamic_pointer_cast<NewMongoDBClient>(MongoTest::connectedClient(details));
}

// What one filter run leaves behind. handOvers lists how many rows each hand-over added, blocks
// counts the calls of the other callback, and the shared holder keeps the result sets after the
// run.
struct FilterRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder = std::make_shared<QBDatabaseResultSetHelper>();
    QList<qint64> handOvers;
    int blocks = 0;
    QBError error;
    bool succeeded = false;
};

// The callbacks hold references to the local run and seen, so this relies on executeFilter making
// no call to them after it has returned.
FilterRun runFilter(NewMongoDBClient& client, const QBNoSQLFilter& filter)
{
    FilterRun run;
    quint64 seen = 0;
    run.succeeded = client.executeFilter(
        filter, run.holder, {}, [&] { ++run.blocks; },
        [&] {
            // The holder reports a running total, so the previous total is taken off: totals of 1,
            // 101 and 120 are recorded as 1, 100 and 19.
            const quint64 total = run.holder->totalResultCount();
            run.handOvers.append(qint64(total - seen));
            seen = total;
        },
        {}, &run.error);
    return run;
}

// The defaults restrict nothing: empty texts, no skip, and a limit of 0, which means no limit and
// not zero rows.
QBNoSQLFilter filterOf(const QString& collection, const QString& query = {}, const QString& sort = {},
                       const QString& projection = {}, quint64 skip = 0, quint64 limit = 0)
{
    QBNoSQLFilter filter;
    filter.setCollectionPath({collection});
    filter.setFilter(query);
    filter.setSort(sort);
    filter.setProjection(projection);
    filter.setSkip(skip);
    filter.setLimit(limit);
    return filter;
}

// Uses EXPECT because the ASSERT macros need a function returning void; a wrong number of sets
// therefore fails the test without ending it. The result is null when there is no set or the first
// one is of another class.
std::shared_ptr<MongoDBResultSet> onlySet(const FilterRun& run)
{
    const auto sets = run.holder->resultSets();
    EXPECT_EQ(sets.size(), 1);
    return sets.isEmpty() ? nullptr : std::dynamic_pointer_cast<MongoDBResultSet>(sets.first());
}

class MongoDBServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER(MongoTest::kServerVariable);
        // SetUp runs before each test, so each asks for a new database name and gets new details.
        // A test may change the details, as the tunnel test does, without touching the next one.
        m_database = MongoTest::uniqueDatabase(QStringLiteral("server"));
        m_details = MongoTest::details(m_database);
    }
    QString m_database;
    std::shared_ptr<MongoDBDatabaseConnectionDetails> m_details;
};

} // namespace

TEST_F(MongoDBServer, KnowsItsServerListsDatabasesCollectionsAndFields)
{
    // The two documents share only "_id", so the expected columns are the union of their fields in
    // the order first met: "_id", "a" and "b" from the first document, "c" from the second.
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("people"),
                                {R"({"_id": 1, "a": 1, "b": "x"})", R"({"_id": 2, "c": true})"}));
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("empty_one"), {R"({"_id": 1})"}));
    const auto client = mongoClient(m_details);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->serverVersion(), QStringLiteral("MongoDB 7.0.0"));

    QBError error;
    QStringList databases;
    // A failed listing becomes an empty list here and then shows up as the missing database below,
    // together with the error's text.
    for (const MorrowDatabaseEntry& entry : client->listDatabases(&error).value_or(QList<MorrowDatabaseEntry>()))
        databases.append(entry.databaseName);
    EXPECT_TRUE(databases.contains(m_database)) << MongoTest::text(error.localizedDescription());

    QStringList collections = client->listCollections(&error).value_or(QStringList());
    // Sorted so that the comparison does not depend on the order in which the server lists them.
    collections.sort();
    EXPECT_EQ(collections, (QStringList{QStringLiteral("empty_one"), QStringLiteral("people")}));

    const std::optional<QVariantList> columns = client->listColumnsWithTypesInCollection({QStringLiteral("people")}, &error);
    ASSERT_TRUE(columns) << MongoTest::text(error.localizedDescription());
    QStringList names;
    QList<bool> primary;
    for (const QVariant& column : *columns) {
        names.append(column.toMap().value(QStringLiteral("name")).toString());
        primary.append(column.toMap().value(QStringLiteral("isPrimary")).toBool());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("_id"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(primary, (QList<bool>{true, false, false, false}));
    // The path may also begin with the database; it has to give the same names as the collection
    // alone.
    EXPECT_EQ(client->listColumnsInCollection({m_database, QStringLiteral("people")}), names);
    // A collection without documents still has "_id".
    EXPECT_EQ(client->listColumnsInCollection({QStringLiteral("nothing_here")}), QStringList{QStringLiteral("_id")});
}

TEST_F(MongoDBServer, AFindStreamsIntoOneFinishedSetInTheRulesHandOvers)
{
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("numbers"), 250, [](int n) {
        // The first arg replaces both %1 with n, the second fills %2.
        return QStringLiteral(R"({"n": %1, "b": %2, "c": "row %1"})").arg(n).arg(n % 7);
    }));
    const auto client = mongoClient(m_details);
    ASSERT_TRUE(client);

    // The numbers run from 0 to 249. The filter leaves 10 to 249, the descending sort puts 249
    // first, the skip of 1 drops it, and the limit of 120 keeps 248 down to 129.
    const FilterRun run = runFilter(*client, filterOf(QStringLiteral("numbers"), QStringLiteral(R"({"n": {"$gte": 10}})"),
                                                      QStringLiteral(R"({"n": -1})"), QString(), 1, 120));
    ASSERT_TRUE(run.succeeded) << MongoTest::text(run.error.localizedDescription());
    const auto set = onlySet(run);
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->finished());
    EXPECT_EQ(set->numberOfRows(), 120u);
    // The first row is handed over alone, then at most 100 at a time: 1 + 100 + 19 = 120.
    EXPECT_EQ(run.handOvers, (QList<qint64>{1, 100, 19}));
    EXPECT_EQ(run.blocks, 1);
    EXPECT_EQ(set->columnNames(), (QStringList{QStringLiteral("_id"), QStringLiteral("n"), QStringLiteral("b"), QStringLiteral("c")}));
    // Column 1 is "n", since "_id" takes column 0.
    EXPECT_EQ(set->rows().first()->objectAtIndex(1).toLongLong(), 248);
    EXPECT_EQ(set->rows().last()->objectAtIndex(1).toLongLong(), 129);
    EXPECT_EQ(set->collectionPath(), QStringList{QStringLiteral("numbers")});
    EXPECT_EQ(set->documentCount(), 120u);
    EXPECT_EQ(set->messages().size(), 1);
    EXPECT_TRUE(set->messages().last().string().startsWith(QStringLiteral("Statement completed successfully.")));
    const QJsonDocument json = QJsonDocument::fromJson(set->jsonForResultSet().value_or(QString()).toUtf8());
    ASSERT_EQ(json.array().size(), 120);
    EXPECT_EQ(json.array().first().toObject().value(QStringLiteral("n")).toInt(), 248);

    // Only "b" is projected away: its column goes, while "_id" stays because the projection does
    // not exclude it.
    const FilterRun projected = runFilter(*client, filterOf(QStringLiteral("numbers"), {}, QStringLiteral(R"({"n": 1})"),
                                                            QStringLiteral(R"({"b": 0})"), 0, 5));
    ASSERT_TRUE(projected.succeeded) << MongoTest::text(projected.error.localizedDescription());
    EXPECT_EQ(onlySet(projected)->columnNames(), (QStringList{QStringLiteral("_id"), QStringLiteral("n"), QStringLiteral("c")}));

    // An empty object as filter, an empty array as sort and a limit of 0 must all count as no
    // restriction, so the 250 documents come back.
    const FilterRun all = runFilter(*client, filterOf(QStringLiteral("numbers"), QStringLiteral("{}"), QStringLiteral("[]"),
                                                      QString(), 0, 0));
    ASSERT_TRUE(all.succeeded) << MongoTest::text(all.error.localizedDescription());
    EXPECT_EQ(onlySet(all)->numberOfRows(), 250u);
    EXPECT_EQ(all.holder->totalResultCount(), 250u);

    // There is no value after the colon. The run has to fail on the text instead of treating it as
    // an empty filter and returning everything.
    const FilterRun invalid = runFilter(*client, filterOf(QStringLiteral("numbers"), QStringLiteral("{n: }")));
    EXPECT_FALSE(invalid.succeeded);
    EXPECT_TRUE(invalid.error.localizedDescription().startsWith(QStringLiteral("Invalid JSON")))
        << MongoTest::text(invalid.error.localizedDescription());
}

TEST_F(MongoDBServer, ValuesReachTheGridAndTheJSONUnchanged)
{
    // The seed is Extended JSON: its $ keys give the BSON types that plain JSON cannot express,
    // such as ObjectId, 64-bit integer, date and Decimal128.
    ASSERT_TRUE(MongoTest::seed(
        m_database, QStringLiteral("values"),
        {R"({"_id": {"$oid": "65e9d7a1c2b3a4f5e6d7c8b9"}, "big": {"$numberLong": "9007199254740993"},
             "when": {"$date": "2024-03-07T14:05:09.123Z"}, "price": {"$numberDecimal": "12345678901234567890.0123456789"},
             "x": [1, {"y": 2}], "flag": true, "none": null, "ratio": 0.25, "bytes": {"$binary": {"base64": "AQID", "subType": "00"}}})"}));
    const auto client = mongoClient(m_details);
    ASSERT_TRUE(client);
    const FilterRun run = runFilter(*client, filterOf(QStringLiteral("values")));
    ASSERT_TRUE(run.succeeded) << MongoTest::text(run.error.localizedDescription());
    const auto set = onlySet(run);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->numberOfRows(), 1u);
    const QStringList columns = set->columnNames();
    const auto row = set->rows().first();
    // Looks a cell up by column name, so the checks do not depend on the column order. The name
    // must exist, because indexOf gives -1 for an unknown one.
    const auto cell = [&](const char* name) { return row->objectAtIndex(quint64(columns.indexOf(QString::fromUtf8(name)))); };
    EXPECT_EQ(cell("_id").toString(), QStringLiteral("65e9d7a1c2b3a4f5e6d7c8b9"));
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
    // give 9007199254740992.
    EXPECT_EQ(cell("big").toLongLong(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(cell("when").toString(), QStringLiteral("2024-03-07T14:05:09.123Z"));
    // The type is checked first, because value() would quietly give a default QBDecimal for a cell
    // that cannot be converted. The number has 30 digits, far more than a double keeps.
    ASSERT_TRUE(cell("price").canConvert<QBDecimal>());
    EXPECT_EQ(cell("price").value<QBDecimal>().toString(), QStringLiteral("12345678901234567890.0123456789"));
    // A nested array or object reaches the grid as compact JSON text.
    EXPECT_EQ(cell("x").toString(), QStringLiteral(R"([1,{"y":2}])"));
    EXPECT_EQ(cell("flag").toBool(), true);
    EXPECT_TRUE(isQBNull(cell("none")));
    // 0.25 is a power of two and exact in binary, so comparing for equality is sound.
    EXPECT_EQ(cell("ratio").toDouble(), 0.25);
    EXPECT_EQ(cell("bytes").toByteArray(), QByteArray("\x01\x02\x03"));

    // The export is searched as text, not parsed, so the part for "big", which spans lines, also
    // fixes the indentation.
    const QString json = set->jsonForResultSet().value_or(QString());
    // Past 2^53 the integer keeps its type, so a JSON reader gets it exactly.
    for (const char* part : {R"("big": {
            "$numberLong": "9007199254740993"
        })", R"("$oid": "65e9d7a1c2b3a4f5e6d7c8b9")",
                             R"("$date": "2024-03-07T14:05:09.123Z")", R"("$numberDecimal": "12345678901234567890.0123456789")"})
        EXPECT_TRUE(json.contains(QString::fromUtf8(part))) << part << "\n" << MongoTest::text(json);
}

TEST_F(MongoDBServer, ACommandGivesItsReplyOrItsCursor)
{
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("t"), 3, [](int n) { return QStringLiteral(R"({"n": %1})").arg(n + 1); }));
    const auto client = mongoClient(m_details);
    ASSERT_TRUE(client);
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QList<std::shared_ptr<QBQueryDetails>> statements;
    // The first command ends in a semicolon, which must not keep it from being read as JSON. Each
    // statement's range covers its whole text.
    for (const QString& command : {QStringLiteral(R"({"count": "t"};)"), QStringLiteral(R"({"find": "t", "sort": {"n": -1}})")})
        statements.append(QBQueryDetails::detailsWithQuery(command, 0, QBRange{0, qint64(command.size())}));
    QBError error;
    client->executeQueryDetails(statements, holder, MorrowRunCallbacks{}, &error);
    ASSERT_TRUE(error.isNull()) << MongoTest::text(error.localizedDescription());
    const auto sets = holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    ASSERT_EQ(sets.at(0)->numberOfRows(), 1u);
    // The reply to a command becomes one row with its fields as columns; "n" is looked up by name,
    // so other fields in the reply do not matter.
    const qsizetype n = sets.at(0)->columnNames().indexOf(QStringLiteral("n"));
    ASSERT_GE(n, 0) << MongoTest::text(sets.at(0)->columnNames().join(u','));
    // The two 3s differ in meaning: here it is the number of documents counted, in the second set
    // the largest "n", which the descending sort puts first.
    EXPECT_EQ(sets.at(0)->rows().first()->objectAtIndex(quint64(n)).toLongLong(), 3);
    ASSERT_EQ(sets.at(1)->numberOfRows(), 3u);
    EXPECT_EQ(sets.at(1)->columnNames(), (QStringList{QStringLiteral("_id"), QStringLiteral("n")}));
    EXPECT_EQ(sets.at(1)->rows().first()->objectAtIndex(1).toLongLong(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<MongoDBResultSet>(sets.at(1)));
}

// A read of many documents in small batches: past its first ten thousand
// documents the cursor is read ahead on a thread of its own. Every document
// arrives once and in order, and a cancel there leaves the connection free
// for the next statement.
TEST_F(MongoDBServer, ALongReadKeepsEveryDocumentInOrderAndACancelFreesTheConnection)
{
    constexpr int kDocuments = 25000;
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("long"), kDocuments, [](int n) {
        return QStringLiteral(R"({"n": %1, "t": "text %1"})").arg(n);
    }));
    const auto client = mongoClient(m_details);
    ASSERT_TRUE(client);
    const auto run = [&](const QString& command, int cancelAtHandOver) {
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        int handOvers = 0;
        MorrowRunCallbacks callbacks;
        callbacks.newResults = [&] {
            // Hand-overs are counted from 1, so a cancelAtHandOver of 0 never matches and the read
            // goes on to its end.
            if (++handOvers == cancelAtHandOver)
                holder->cancel();
        };
        QBError error;
        client->executeQueryDetails({QBQueryDetails::detailsWithQuery(command, 0, QBRange{0, qint64(command.size())})},
                                    holder, callbacks, &error);
        EXPECT_TRUE(error.isNull()) << MongoTest::text(error.localizedDescription());
        const auto sets = holder->resultSets();
        EXPECT_EQ(sets.size(), 1);
        return sets.isEmpty() ? nullptr : std::dynamic_pointer_cast<MongoDBResultSet>(sets.first());
    };
    // At 700 documents a batch the 25000 need 36 batches, and the ten-thousandth document falls
    // inside the 15th, so batches are fetched both before and after the read-ahead starts.
    const QString find = QStringLiteral(R"({"find": "long", "sort": {"n": 1}, "batchSize": 700})");

    const auto all = run(find, 0);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->numberOfRows(), quint64(kDocuments));
    EXPECT_TRUE(all->finished());
    EXPECT_EQ(all->documentCount(), quint64(kDocuments));
    const auto rows = all->rows();
    for (int n = 0; n < kDocuments; ++n) {
        // Compared by hand and left at the first wrong row, so one shift in the order gives one
        // failure and not thousands.
        if (rows.at(n)->objectAtIndex(1).toLongLong() != n || rows.at(n)->objectAtIndex(2).toString() != QStringLiteral("text %1").arg(n)) {
            ADD_FAILURE() << "row " << n << " holds " << MongoTest::text(rows.at(n)->objectAtIndex(2).toString());
            break;
        }
    }
    // Serves both as the next number due and as the count of documents visited.
    qint64 expected = 0;
    bool inOrder = true;
    all->forEachDocument([&](const uint8_t* data, uint32_t length) {
        // bson_init_static only points at the bytes it is given and copies nothing, so the
        // document is used inside this call alone.
        bson_t document;
        bson_iter_t iter;
        // The && chain stops at the first failure, after which expected no longer advances. An
        // expected equal to kDocuments at the end therefore also shows that no document was
        // missing.
        inOrder = inOrder && bson_init_static(&document, data, length) && bson_iter_init_find(&iter, &document, "n")
                  && bson_iter_as_int64(&iter) == expected++;
    });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(expected, kDocuments);

    // Hand-overs come every 100 rows: the 150th is well past the read-ahead's start.
    const auto cancelled = run(find, 150);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled->finished());
    // With one row in the first hand-over and 100 in each later one, the 150th comes at 1 + 149 *
    // 100 = 14901 rows, between the two bounds.
    EXPECT_GT(cancelled->numberOfRows(), 10000u);
    EXPECT_LT(cancelled->numberOfRows(), quint64(kDocuments));
    // Documents that were read ahead but never became rows must not be counted in the set.
    EXPECT_EQ(cancelled->documentCount(), cancelled->numberOfRows());

    // Uses the same client right after the cancel: the count can only succeed if the cancelled
    // read has let go of the connection.
    const auto next = run(QStringLiteral(R"({"count": "long"})"), 0);
    ASSERT_TRUE(next);
    ASSERT_EQ(next->numberOfRows(), 1u);
    const qsizetype n = next->columnNames().indexOf(QStringLiteral("n"));
    ASSERT_GE(n, 0);
    EXPECT_EQ(next->rows().first()->objectAtIndex(quint64(n)).toLongLong(), kDocuments);
}

TEST_F(MongoDBServer, FieldsFirstSeenAfterTheSampleStayInTheDocumentsAndAreNamed)
{
    // Documents 0 to 99 have only "n"; 100 and 101 each add a field named after their own number,
    // "late100" and "late101".
    ASSERT_TRUE(MongoTest::seedMany(m_database, QStringLiteral("late"), 102, [](int n) {
        return n < 100 ? QStringLiteral(R"({"n": %1})").arg(n) : QStringLiteral(R"({"n": %1, "late%1": "yes"})").arg(n);
    }));
    const auto client = mongoClient(m_details);
    ASSERT_TRUE(client);
    // The ascending sort makes sure that the two documents with extra fields come last, after the
    // first hundred.
    const FilterRun run = runFilter(*client, filterOf(QStringLiteral("late"), {}, QStringLiteral(R"({"n": 1})")));
    ASSERT_TRUE(run.succeeded) << MongoTest::text(run.error.localizedDescription());
    const auto set = onlySet(run);
    EXPECT_EQ(set->columnNames(), (QStringList{QStringLiteral("_id"), QStringLiteral("n")}));
    EXPECT_EQ(set->numberOfRows(), 102u);
    // The late fields get no column, so the completion message has to name them, and the JSON
    // below still has to hold them because it comes from the documents.
    EXPECT_TRUE(set->messages().last().string().contains(QStringLiteral("late100, late101")))
        << MongoTest::text(set->messages().last().string());
    EXPECT_TRUE(set->jsonForResultSet().value_or(QString()).contains(QStringLiteral(R"("late101": "yes")")));
}

TEST_F(MongoDBServer, ThroughTheSSHTunnelTheClientReachesTheServer)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    ASSERT_TRUE(MongoTest::seed(m_database, QStringLiteral("tunnelled"), {R"({"_id": 7})"}));
    const auto tunnel = MorrowTest::sshTestTunnel();
    ASSERT_TRUE(tunnel) << "the SSH test server's host key cannot be read";
    // Set before mongoClient makes the client from these details.
    m_details->setSshTunnelModel(tunnel);

    std::shared_ptr<NewMongoDBClient> client;
    // Connects on another thread and joins it at once, so client, captured by reference, is
    // written before the test reads it. The assertion stays on the test's own thread.
    std::thread([&] { client = mongoClient(m_details); }).join();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->serverVersion(), QStringLiteral("MongoDB 7.0.0"));
    const FilterRun run = runFilter(*client, filterOf(QStringLiteral("tunnelled")));
    ASSERT_TRUE(run.succeeded) << MongoTest::text(run.error.localizedDescription());
    EXPECT_EQ(onlySet(run)->numberOfRows(), 1u);
}
