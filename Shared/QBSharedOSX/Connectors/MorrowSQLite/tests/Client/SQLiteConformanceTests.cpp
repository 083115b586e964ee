/*
 * Runs the shared connector conformance suite against SQLite by filling one target with the SQL,
 * expected values and callbacks its tests work from. Building the target creates no database; a
 * file is made when makeDetails is called.
 */
#include "Conformance/MorrowConnectorConformance.h"

#include "Client/SQLiteClient.h"
#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBNull.h>

#include <QTemporaryDir>

#include <atomic>

namespace {

MorrowConformanceTarget sqliteTarget()
{
    MorrowConformanceTarget target;
    target.name = "SQLite";
    target.makeDetails = [] {
        // One file per test, in a folder that lives as long as the program.
        static QTemporaryDir folder;
        // The increment comes before the name is formed, so the calls get conformance-1.db,
        // conformance-2.db and so on; being atomic, it gives no number twice, even across threads.
        static std::atomic<int> files{0};
        const QString path = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE kept(a)")},
                                                       QStringLiteral("conformance-%1.db").arg(++files));
        return SQLiteTest::detailsFor(path);
    };
    target.fillRule = SQLiteClient::fillRule();
    // The LIMIT ends the recursion: rows = 3 yields 1, 2, 3 with 'row 1' to 'row 3'.
    target.rowsStatement = [](int rows) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT %1) "
                              "SELECT i, 'row ' || i AS name FROM n")
            .arg(rows);
    };
    target.valuesStatement = QStringLiteral("SELECT 42, 2.5, 'text', X'00FF', NULL");
    // Same order as the SELECT above. The explicit length 2 keeps the leading zero byte, where a
    // plain C string would end.
    target.values = {qint64(42), 2.5, QStringLiteral("text"), QByteArray("\x00\xff", 2), QBNull()};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("no such table: no_such_table");
    target.endlessStatement = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n");
    target.textColumnType = QStringLiteral("TEXT");
    target.tablePath = [](const QString& table) { return QStringList{QStringLiteral("main"), table}; };
    target.systemQueryTitles = {QStringLiteral("List_ExportableDatabaseEntries"),
                                QStringLiteral("List_TempTablesForAutocomplete"), QStringLiteral("DatabaseTree_ListTables")};
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SQLite, MorrowConnectorConformance, ::testing::Values(sqliteTarget()),
                         MorrowConnectorConformance::targetName);
