/*
 * Prepares SQLite files for the grid tests through the plain sqlite3 library and opens connections
 * on them by path.
 */
#include "Grid/SQLiteGridTestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace GridTest {

QString makeDatabase(const QString& folder, const QString& statements)
{
    // The name is fixed, so a second call with the same folder runs its statements on the existing
    // database.
    const QString path = QDir(folder).filePath(QStringLiteral("grid.db"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // The message belongs to SQLite's allocator and is freed after its last use; freeing null does
    // nothing.
    sqlite3_free(message);
    sqlite3_close(db);
    return path;
}

std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const QString& path, const QString& query,
                                                     const std::function<void()>& onRows,
                                                     std::shared_ptr<QBDatabaseResultSetHelper> holder)
{
    // Each call makes new connection details.
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    return poolFetch(std::shared_ptr<MorrowDBC>(dbc), query, onRows, std::move(holder));
}

} // namespace GridTest
