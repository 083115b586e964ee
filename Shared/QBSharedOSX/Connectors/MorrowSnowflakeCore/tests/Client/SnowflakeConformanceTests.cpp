#include "Conformance/MorrowConnectorConformance.h"

#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "SnowflakeTestSupport.h"

#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

namespace {

MorrowConformanceTarget snowflakeTarget()
{
    MorrowConformanceTarget target;
    target.name = "Snowflake";
    target.makeDetails = []() -> std::shared_ptr<MorrowDBC> { return SnowflakeTest::details(); };
    target.fillRule = SnowflakeClient::fillRule();
    target.rowsStatement = [](int rows) {
        return QStringLiteral("SELECT SEQ4() + 1 AS N, 'row ' || (SEQ4() + 1) AS NAME FROM TABLE(GENERATOR(ROWCOUNT => %1))")
            .arg(rows);
    };
    // The fake's rows: "N" is NUMBER(38,0), "NAME" text.
    target.valuesStatement = QStringLiteral("SELECT N, NAME FROM TABLE(GENERATOR(ROWCOUNT => 1))");
    target.values = {qint64(1), QStringLiteral("row 1")};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("Object 'NO_SUCH_TABLE' does not exist");
    target.endlessStatement = QStringLiteral("SELECT SEQ4() AS N FROM TABLE(GENERATOR(TIMELIMIT => 3600))");
    target.databaseName = QStringLiteral("SALES");
    target.systemQueryTitles = {QStringLiteral("General_ListDatabases")};
    target.losingStatement = QStringLiteral("SELECT SYSTEM$ABORT_SESSION()");
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Snowflake, MorrowConnectorConformance, ::testing::Values(snowflakeTarget()),
                         MorrowConnectorConformance::targetName);
