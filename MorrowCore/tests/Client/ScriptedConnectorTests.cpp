/*
 * Puts the scripted connection through the shared connector conformance suite, then checks two
 * results in detail: a stream that breaks off and a statement without rows. scriptedTarget
 * describes the connection to the suite as statements in the script language together with the
 * outcome each must have. The tests below it use runOne, which executes a single statement through
 * the pool on a worker thread and returns the holder with its result sets.
 */
#include "Conformance/MorrowConnectorConformance.h"
#include "Scripted/ScriptedClient.h"

#include "Client/QBQueryDetails.h"
#include "Pool/MorrowDatabaseConnectionPool.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBDecimal.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Two a double cannot tell apart, and a negative one of the smallest scale.
QStringList scriptedDecimalAmounts()
{
    // Used both to fill the prices table and as the expected amounts, so the two cannot drift
    // apart. The long values have 30 significant digits, far beyond the 17 or so of a double, and
    // differ only in the last one.
    return {QStringLiteral("12345678901234567890.1234567891"), QStringLiteral("2.5000000000"),
            QStringLiteral("12345678901234567890.1234567890"), QStringLiteral("-0.0000000001")};
}

MorrowConformanceTarget scriptedTarget()
{
    MorrowConformanceTarget target;
    target.name = "Scripted";
    // Builds a new server, table and connection id on each call, so details made by separate calls
    // share no state.
    target.makeDetails = [] {
        auto server = std::make_shared<ScriptedServer>();
        ScriptedTable prices;
        prices.columns = {QStringLiteral("id"), QStringLiteral("amount")};
        prices.types = {QStringLiteral("integer"), QStringLiteral("DECIMAL(38,10)")};
        prices.primaryKey = {QStringLiteral("id")};
        qint64 id = 0;
        // Ids count up from 1 in the order of the list, so row order and id order agree. Each text
        // must parse as a decimal, because the result is dereferenced without a check.
        for (const QString& amount : scriptedDecimalAmounts())
            prices.rows.append({++id, QVariant::fromValue(*QBDecimal::fromString(amount))});
        prices.database = QStringLiteral("sales");
        prices.name = QStringLiteral("prices");
        server->addTable(prices);
        return ScriptedDBC::make(QUuid::createUuid().toString(), server);
    };
    target.fillRule = MorrowFillRule{0, 100, false};
    target.rowsStatement = [](int rows) { return QStringLiteral("ROWS %1").arg(rows); };
    target.valuesStatement = QStringLiteral("ROWS 1");
    // The row that ROWS 1 yields, with the type of each value: a 64-bit integer, a string and a
    // decimal, the last not a double.
    target.values = {qint64(1), QStringLiteral("row 1"), QVariant::fromValue(*QBDecimal::fromString(u"1.50"))};
    target.failingStatement = QStringLiteral("FAIL syntax error at or near \"SELEC\"");
    // Only the first part of the message that the failing statement carries; the quoted word after
    // it is left out.
    target.errorText = QStringLiteral("syntax error at or near");
    // A billion rows: far more than a test would read to the end, so it has to be stopped from
    // outside.
    target.endlessStatement = QStringLiteral("ROWS 1000000000 SLOW 1");
    target.databaseName = QStringLiteral("sales");
    target.losingStatement = QStringLiteral("LOSE");
    target.systemQueryTitles = {QStringLiteral("DatabaseTree_ListTables"), QStringLiteral("DatabaseTree_ColumnsInTable")};
    target.decimalStatement = QStringLiteral("SELECT * FROM prices");
    target.decimalTablePath = {QStringLiteral("prices")};
    target.decimalAmounts = scriptedDecimalAmounts();
    return target;
}

// One statement through the pool, as a tab runs it.
std::shared_ptr<QBDatabaseResultSetHelper> runOne(const std::shared_ptr<ScriptedDBC>& dbc, const QString& sql,
                                                  const std::shared_ptr<QBQueryDetails>& statement, QBError* error)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    // Overwrites whatever query the statement held. The caller keeps the same object and reads its
    // success flag after the run.
    statement->setTargetQuery(sql);
    runOnWorker([&] {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The holder is shared with this block, which fills it on the worker. runOnWorker
                // waits, so the results are in place when the holder is returned.
                client->executeQueryDetails({statement}, holder, {}, blockError);
            },
            QStringLiteral("ScriptedConnectorTests"), dbc, error);
    });
    return holder;
}

} // namespace

// Runs each test of the parameterised suite against this one target; targetName supplies the
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Scripted, MorrowConnectorConformance, ::testing::Values(scriptedTarget()),
                         MorrowConnectorConformance::targetName);

TEST(ScriptedConnectorTest, RowsFailingMidStreamKeepWhatArrivedAndTellTheError)
{
    const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
    const auto statement = std::make_shared<QBQueryDetails>();
    QBError error;
    // The script promises 500 rows and breaks off after 150. Those 150 must survive in the result
    // set and in the total, with the error told three ways: through the error argument, as the
    // set's only message and by the statement's unset success flag.
    const auto holder = runOne(dbc, QStringLiteral("ROWS 500 FAIL AFTER 150 connection reset by peer"), statement, &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("connection reset by peer"));
    EXPECT_FALSE(statement->hasQueryExecutedSuccessfully());
    const auto sets = holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets.first()->numberOfRows(), 150u);
    EXPECT_EQ(holder->totalResultCount(), 150u);
    ASSERT_EQ(sets.first()->messages().size(), 1);
    EXPECT_EQ(sets.first()->messages().first().string(), QStringLiteral("connection reset by peer"));
    // A set cut short by an error still counts as finished, so finished alone does not mean that
    // all rows arrived.
    EXPECT_TRUE(sets.first()->finished());
}

TEST(ScriptedConnectorTest, StatementsWithoutRowsTellWhatTheyChanged)
{
    const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
    const auto statement = std::make_shared<QBQueryDetails>();
    QBError error;
    // OK 3 reports three changed rows and returns none. There is still one result set, without
    // columns, to carry the affected count and the message.
    const auto holder = runOne(dbc, QStringLiteral("OK 3"), statement, &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(statement->hasQueryExecutedSuccessfully());
    const auto sets = holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_TRUE(sets.first()->columnNames().isEmpty());
    EXPECT_EQ(sets.first()->numberOfRowsAffected(), 3);
    EXPECT_EQ(sets.first()->messages().last().string(), QStringLiteral("Statement completed successfully. (3 rows affected)."));
    // The details were made with a server of their own, so the count starts at zero and shows that
    // the statement ran exactly once.
    EXPECT_EQ(dbc->server()->statementsRun.load(), 1);
}
