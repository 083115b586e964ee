#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowSQLiteMacOSRegistration.h"
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>

#include <QTemporaryDir>

#include <atomic>

namespace {

MorrowInterfaceConformanceTarget sqliteInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "SQLite";
    target.registerInterface = [] {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
    };
    target.makeDetails = [] {
        // One store per test, in a folder that lives as long as the program.
        static QTemporaryDir folder;
        static std::atomic<int> stores{0};
        return SQLiteUITest::detailsFor(
            SQLiteUITest::makeStore(folder, QStringLiteral("interface-%1.sqlite").arg(++stores)));
    };
    target.tablePath = {QStringLiteral("customers")};
    return target;
}

MorrowInterfaceCommandsTarget sqliteCommandsTarget()
{
    MorrowInterfaceCommandsTarget target;
    target.name = "SQLite";
    target.registerInterface = [] {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
    };
    target.serverDetails = [] {
        static QTemporaryDir folder;
        static std::atomic<int> stores{0};
        return std::shared_ptr<MorrowDBC>(SQLiteUITest::detailsFor(
            SQLiteUITest::makeStore(folder, QStringLiteral("commands-%1.sqlite").arg(++stores))));
    };
    target.fixture = {
        QStringLiteral("DROP TABLE IF EXISTS morrow_commands_items"),
        QStringLiteral("CREATE TABLE morrow_commands_items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, amount NUMERIC, "
                       "created DATE, note TEXT DEFAULT 'fresh', revision INTEGER NOT NULL DEFAULT 1, stamped DATETIME)"),
        QStringLiteral("CREATE TRIGGER morrow_commands_items_revision AFTER UPDATE OF name ON morrow_commands_items BEGIN "
                       "UPDATE morrow_commands_items SET revision = OLD.revision + 1 WHERE id = NEW.id; END"),
        QStringLiteral("INSERT INTO morrow_commands_items (name, amount, created, stamped) VALUES "
                       "('apple', 2.50, '2024-01-05', '2024-01-05 08:00:00'), "
                       "('banana', 0.25, '2024-03-10', '2024-03-10 14:30:00'), ('cherry', 10.00, '2024-02-20', "
                       "'2024-02-20 23:15:00'), ('date', 5.75, '2024-04-01', '2024-04-01 00:00:00')"),
    };
    target.tablePath = {QStringLiteral("morrow_commands_items")};
    target.treePath = {QStringLiteral("Tables"), QStringLiteral("morrow_commands_items")};
    target.datesAreText = true;
    target.serverSetColumn = QStringLiteral("revision");
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SQLite, MorrowInterfaceCommands, ::testing::Values(sqliteCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
INSTANTIATE_TEST_SUITE_P(SQLite, MorrowInterfaceConformance, ::testing::Values(sqliteInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
