/*
 * Runs the connector conformance suite, shared through its header, against ClickHouse.
 * clickHouseTarget() describes the server as data and callbacks, such as statements with known
 * results, a failing one and an endless one, and the instantiation at the end hands that target to
 * the suite.
 */
#include "Conformance/MorrowConnectorConformance.h"

#include "Client/ClickHouseClient.h"
#include "ClickHouseTestSupport.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

namespace {

MorrowConformanceTarget clickHouseTarget()
{
    MorrowConformanceTarget target;
    target.name = "ClickHouse";
    // Without a server address this answers null details; in CI that also counts as a failure, so
    // a missing server can't pass unnoticed there.
    target.makeDetails = []() -> std::shared_ptr<MorrowDBC> {
        if (MorrowTest::serverAddress("MORROW_TEST_CLICKHOUSE").isEmpty()) {
            if (MorrowTest::runningInCI())
                ADD_FAILURE() << "MORROW_TEST_CLICKHOUSE is not set; scripts/test starts this server";
            return nullptr;
        }
        return ClickHouseTest::details();
    };
    target.fillRule = ClickHouseClient::fillRule();
    target.rowsStatement = [](int rows) {
        return QStringLiteral("SELECT number + 1 AS n, concat('row ', toString(number + 1)) AS name "
                              "FROM system.numbers LIMIT %1")
            .arg(rows);
    };
    // Numbers reach the grid as exact decimals of the server's text, other values as text, NULL as NULL.
    target.valuesStatement = QStringLiteral("SELECT 42, 'text', NULL, 2.5");
    // Same order as the columns of the statement above. Comparing decimals instead of doubles
    // keeps 2.5 exact.
    target.values = {QVariant::fromValue(*QBDecimal::fromString(u"42")), QStringLiteral("text"), QBNull(),
                     QVariant::fromValue(*QBDecimal::fromString(u"2.5"))};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("no_such_table doesn't exist");
    target.endlessStatement = QStringLiteral("SELECT number FROM system.numbers");
    target.databaseName = QStringLiteral("default");
    return target;
}

} // namespace

// The target is built when the tests are registered. It contacts no server then, because the
// environment is read inside makeDetails.
INSTANTIATE_TEST_SUITE_P(ClickHouse, MorrowConnectorConformance, ::testing::Values(clickHouseTarget()),
                         MorrowConnectorConformance::targetName);
