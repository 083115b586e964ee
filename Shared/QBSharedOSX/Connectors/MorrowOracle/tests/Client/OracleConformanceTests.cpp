#include "Conformance/MorrowConnectorConformance.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "OracleTestSupport.h"

#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

namespace {

// The Oracle client end to end over psqlODBC and the PostgreSQL test
// server: the bridge, the driver layer, the run loop and the cursor. The
// statements are PostgreSQL's; the named queries are Oracle's and are not
// run here.
MorrowConformanceTarget oracleOverPostgresTarget()
{
    MorrowConformanceTarget target;
    target.name = "OracleBridgeOverPsqlODBC";
    target.makeDetails = []() -> std::shared_ptr<MorrowDBC> {
        // Pooled clients outlive a test; other tests choose other drivers.
        static const OracleTest::PostgresDriver driverForProgram;
        const OracleTest::PostgresDriver* driver = &driverForProgram;
        OracleTest::PostgresDriver::useProfile();
        if (!driver->available()) {
            if (MorrowTest::runningInCI())
                ADD_FAILURE() << "MORROW_TEST_PG and ODBCSYSINI are not set; scripts/test sets them up";
            return nullptr;
        }
        return driver->details();
    };
    target.fillRule = NewOracleClient::fillRule();
    target.rowsStatement = [](int rows) {
        return QStringLiteral("SELECT g AS n, 'row ' || g AS name FROM generate_series(1, %1) g").arg(rows);
    };
    target.valuesStatement = QStringLiteral("SELECT 42, 'text', NULL, 2.5");
    // psqlODBC names 42 an int4, which is no Oracle number; 2.5 is a numeric.
    target.values = {QStringLiteral("42"), QStringLiteral("text"), QBNull(),
                     QVariant::fromValue(*QBDecimal::fromString(u"2.5"))};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("no_such_table");
    target.endlessStatement = QStringLiteral("SELECT generate_series(1, 2000000000) AS n");
    target.valuesAreText = true;
    target.textColumnType = QStringLiteral("text");
    target.tablePath = [](const QString& table) { return QStringList{QStringLiteral("public"), table}; };
    // The two Oracle-only clauses of the table scripts, in PostgreSQL's words;
    // the names and the column probe run as the loaders wrote them.
    target.scriptOnServer = [](QString script) {
        static const QRegularExpression rownum(QStringLiteral(" WHERE rownum <= (\\d+);$"));
        script.replace(rownum, QStringLiteral(" LIMIT \\1;"));
        script.replace(QStringLiteral(" CASCADE CONSTRAINTS"), QStringLiteral(" CASCADE"));
        return script;
    };
    target.systemQueryTitles = {QStringLiteral("General_FindDefaultUserSchema"), QStringLiteral("Oracle_ListSchemas")};
    for (const char* kind : {"Table", "View", "Function", "StoredProcedure", "PackageHeader", "PackageBody", "Type",
                             "Trigger", "Index"})
        target.systemQueryTitles.append(QLatin1String(kind) + QStringLiteral("_ViewSourceByName"));
    target.systemQueryTitles.append(QStringLiteral("Table_DropColumn"));
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Oracle, MorrowConnectorConformance, ::testing::Values(oracleOverPostgresTarget()),
                         MorrowConnectorConformance::targetName);
