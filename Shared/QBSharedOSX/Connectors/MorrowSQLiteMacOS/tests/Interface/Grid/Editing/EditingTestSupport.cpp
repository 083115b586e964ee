/*
 * Builds a live, editable result grid over one SQLite table for the tests, and reads column values
 * back through the plain sqlite3 API. That second path bypasses the grid and its connection, so a
 * test sees what is really stored in the file.
 */
#include "Grid/Editing/EditingTestSupport.h"

#include "Grid/SQLiteGridTestSupport.h"

#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include "MorrowTestSupport.h"

#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace EditingTest {

EditableGrid makeEditableGrid(const QString& path, const QString& table)
{
    EditableGrid result;
    result.path = path;
    result.dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    // The table name goes into the SQL unquoted, so it must be a plain identifier.
    auto holder = GridTest::poolFetch(path, QStringLiteral("SELECT * FROM %1").arg(table));
    EXPECT_EQ(holder->resultSets().size(), 1);
    auto set = holder->resultSets().first();
    set->setFinished(true);
    result.grid = std::make_unique<QBResultSetViewController>();
    result.grid->setResultSet(set);
    result.grid->setDbc(result.dbc);
    result.grid->setResultSetHelper(result.dbc->createResultSetViewControllerHelper());
    result.grid->resize(900, 500);
    result.grid->show();
    result.grid->onUpdateResults();
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    result.editing = result.grid->editController();
    result.editing->beginLoadingPrimaryKeys({table});
    // Keys arrive asynchronously; a non-null update helper is the sign that editing can start.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return result.editing->updateHelper() != nullptr; }));
    return result;
}

QVariantList column(const QString& path, const QString& query)
{
    QVariantList values;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK);
    // A failed prepare leaves the statement null, so the loop is skipped and the list stays empty.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_NULL:
            values.append(QVariant());
            break;
        case SQLITE_INTEGER:
            values.append(qint64(sqlite3_column_int64(statement, 0)));
            break;
        // REAL and BLOB values also come back as text, so 2.5 is compared as "2.5".
        default:
            values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        }
    }
    // The statement must be finalized first, or sqlite3_close refuses with SQLITE_BUSY.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

} // namespace EditingTest
