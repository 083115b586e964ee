/*
 * Plugs SQLite into two shared parameterized suites, one for the database interface and one for
 * its commands. Each suite receives a target, a bundle of values and callbacks; the callbacks
 * register the connector and hand out connection details for a new store file. The commands target
 * also carries the SQL that builds its fixture and the queries that write and read back
 * floating-point numbers. Building a target opens no store, because the files are made inside the
 * callbacks.
 */
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowSQLiteMacOSRegistration.h"
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>

#include <QTemporaryDir>

#include <atomic>

namespace {

// The suite is pointed at a table named customers, which this function does not create itself: it
// relies on makeStore to supply it.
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
        // The counter rises before the name is built, so the files are interface-1.sqlite,
        // interface-2.sqlite and so on, and no two calls share one.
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
    // The DROP comes first so that the list can run again on the same store. The trigger listens
    // to name alone, so its own UPDATE of revision does not fire it a second time.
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
    // The tree puts a section between the connection and the table, so this path has one step more
    // than tablePath.
    target.treePath = {QStringLiteral("Tables"), QStringLiteral("morrow_commands_items")};
    // SQLite has no date type: '2024-01-05' is no number, so the DATE column keeps it as text.
    target.datesAreText = true;
    // The trigger changes this column, not the statement sent: renaming 'apple' takes its revision
    // from 1 to 2, so a client sees the new value only by reading the row again.
    target.serverSetColumn = QStringLiteral("revision");
    // The file has only double precision, and no NaN (it stores NULL). Its
    // own printing loses digits near the largest double, and quote() is
    // the one that reads back as the same number.
    target.makesFloats = {
        QStringLiteral("DROP TABLE IF EXISTS %1"),
        QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, r REAL, d DOUBLE)"),
        QStringLiteral("INSERT INTO %1 VALUES (1, 0.1, 0.1), (2, 1.25, 1.25), (3, -0.0, -0.0), (4, 3.4e38, 1e308), "
                       "(5, 1e-30, 1e-300), (6, 123456789.123, 123456789.123), (7, 1e999, -1e999), (8, NULL, NULL)"),
    };
    // Row 7 reads back as the two infinities, since 1e999 is beyond the range of a double. For row
    // 8, quote() gives the word NULL as text.
    target.printsFloats = QStringLiteral("SELECT id, quote(r), quote(d) FROM %1 ORDER BY id");
    target.printsShortestFloats = false;
    // JSON holds the infinities as the strings "inf" and "-inf", which SQLite
    // reads as no number: the reader says what they stand for.
    target.readsFloatsFromJSON = QStringLiteral(
        "SELECT json_extract(value, '$.id') AS id, "
        "quote(CASE json_extract(value, '$.r') WHEN 'inf' THEN 1e999 WHEN '-inf' THEN -1e999 "
        "ELSE CAST(json_extract(value, '$.r') AS REAL) END), "
        "quote(CASE json_extract(value, '$.d') WHEN 'inf' THEN 1e999 WHEN '-inf' THEN -1e999 "
        "ELSE CAST(json_extract(value, '$.d') AS REAL) END) FROM json_each(%1) ORDER BY id");
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SQLite, MorrowInterfaceCommands, ::testing::Values(sqliteCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
INSTANTIATE_TEST_SUITE_P(SQLite, MorrowInterfaceConformance, ::testing::Values(sqliteInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
