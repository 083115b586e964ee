#include "Grid/GridTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowTestSupport.h"

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace GridTest {

QString makeDatabase(const QString& folder, const QString& statements)
{
    const QString path = QDir(folder).filePath(QStringLiteral("grid.db"));
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    return path;
}

std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const QString& path, const QString& query,
                                                     const std::function<void()>& onRows,
                                                     std::shared_ptr<QBDatabaseResultSetHelper> holder)
{
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
    if (!holder)
        holder = std::make_shared<QBDatabaseResultSetHelper>();
    const auto statement = QBQueryDetails::detailsWithQuery(query, 0, QBRange{0, qint64(query.size())});
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({statement}, holder, {nullptr, onRows, nullptr}, blockError);
        },
        QStringLiteral("GridTest:poolFetch"), dbc, &error);
    EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
    return holder;
}

std::shared_ptr<QBDatabaseResultSet> makeResultSet(const QStringList& columns, const QList<QVariantList>& rows,
                                                   bool finished)
{
    auto set = std::make_shared<QBDatabaseResultSet>();
    set->setColumnNames(columns);
    QList<QBDatabaseResultSetRowPtr> list;
    for (const QVariantList& row : rows)
        list.append(QBDatabaseResultSetRow::rowWith(row));
    set->addRows(list);
    set->setFinished(finished);
    return set;
}

void addCountingRows(QBDatabaseResultSet& set, qint64 first, qint64 count)
{
    QList<QBDatabaseResultSetRowPtr> list;
    list.reserve(count);
    for (qint64 value = first; value < first + count; ++value)
        list.append(QBDatabaseResultSetRow::rowWith({QVariant(value)}));
    set.addRows(std::move(list));
}

std::unique_ptr<QBResultSetViewController> showGrid(const std::shared_ptr<QBDatabaseResultSet>& set, int width,
                                                    int height)
{
    auto grid = std::make_unique<QBResultSetViewController>();
    grid->setResultSet(set);
    grid->resize(width, height);
    grid->show();
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    return grid;
}

} // namespace GridTest
