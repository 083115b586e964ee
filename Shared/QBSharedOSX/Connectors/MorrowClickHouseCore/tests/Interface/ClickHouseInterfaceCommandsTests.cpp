// The shared interface's commands and the interface operations on the
// ClickHouse test server.
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowInterfaceConformance.h"

#include "ClickHouseTestSupport.h"

#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "MorrowClickHouseCoreRegistration.h"

#include <QCoreApplication>

namespace {

// Describes the ClickHouse side of the shared commands suite: how to register and reach the
// server, which statements build the test table, and which abilities the suite may expect. The
// same table name runs through the fixture and both paths, so they have to change together.
MorrowInterfaceCommandsTarget clickHouseCommandsTarget()
{
    // One table per test process: the program's shards share the server.
    const QString table = QStringLiteral("morrow_commands_items_%1").arg(QCoreApplication::applicationPid());
    MorrowInterfaceCommandsTarget target;
    target.name = "ClickHouse";
    target.registerInterface = registerMorrowClickHouseCore;
    target.serverVariable = "MORROW_TEST_CLICKHOUSE";
    target.serverDetails = [] { return std::shared_ptr<MorrowDBC>(ClickHouseTest::details()); };
    // The drop comes first because process ids are reused, and a table left under the same id
    // would make the CREATE fail. The INSERT leaves out note, so all four rows take its default
    // 'fresh'.
    target.fixture = {
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(table),
        QStringLiteral("CREATE TABLE %1 (id UInt32, name String, amount Decimal(8, 2), created Date, "
                       "note String DEFAULT 'fresh', stamped DateTime) ENGINE = MergeTree ORDER BY id")
            .arg(table),
        QStringLiteral("INSERT INTO %1 (id, name, amount, created, stamped) VALUES (1, 'apple', 2.50, '2024-01-05', "
                       "'2024-01-05 08:00:00'), (2, 'banana', 0.25, '2024-03-10', '2024-03-10 14:30:00'), (3, 'cherry', "
                       "10.00, '2024-02-20', '2024-02-20 23:15:00'), (4, 'date', 5.75, '2024-04-01', '2024-04-01 00:00:00')")
            .arg(table),
    };
    target.refusesBadDates = true;
    target.tablePath = {QStringLiteral("default"), table};
    target.treePath = {QStringLiteral("default"), QStringLiteral("Tables"), table};
    target.databaseTreePath = {QStringLiteral("default")};
    target.hasDesigner = false;
    // The %1 stays open in this template and the next, while the fixture statements already carry
    // their table name.
    target.emptiesTable = QStringLiteral("TRUNCATE TABLE %1");
    target.makesAnotherTable = QStringLiteral("CREATE TABLE %1 (id UInt32) ENGINE = MergeTree ORDER BY id");
    return target;
}

// Unlike the commands target, this one names no server variable and no fixture: makeDetails hands
// out new, unfilled connection details on each call.
MorrowInterfaceConformanceTarget clickHouseInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "ClickHouse";
    target.registerInterface = registerMorrowClickHouseCore;
    target.makeDetails = [] { return std::shared_ptr<MorrowDBC>(std::make_shared<ClickHouseDatabaseConnectionDetails>()); };
    target.tablePath = {QStringLiteral("default"), QStringLiteral("events")};
    target.makesCreateTableWindow = false;
    target.makesDesignerWindow = false;
    return target;
}

} // namespace

// The process id in the table name comes from a static Qt call, so building this value needs no
// application object.
INSTANTIATE_TEST_SUITE_P(ClickHouse, MorrowInterfaceCommands, ::testing::Values(clickHouseCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
INSTANTIATE_TEST_SUITE_P(ClickHouse, MorrowInterfaceConformance, ::testing::Values(clickHouseInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
