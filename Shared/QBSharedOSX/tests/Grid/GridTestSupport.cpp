/*
 * Builds the data and widgets that grid tests start from: rows fetched through the connection
 * pool, a scripted connection with one table, result sets filled by hand, and a shown grid. A
 * scripted connection can be passed to poolFetch, and the holder it returns collects the fetched
 * rows. For tests without a connection, makeResultSet and addCountingRows fill a set that showGrid
 * displays.
 */
#include "Grid/GridTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace GridTest {

std::shared_ptr<QBDatabaseResultSetHelper> poolFetch(const std::shared_ptr<MorrowDBC>& dbc, const QString& query,
                                                     const std::function<void()>& onRows,
                                                     std::shared_ptr<QBDatabaseResultSetHelper> holder)
{
    if (!holder)
        holder = std::make_shared<QBDatabaseResultSetHelper>();
    // The range covers the whole query, counted in QString's UTF-16 units.
    const auto statement = QBQueryDetails::detailsWithQuery(query, 0, QBRange{0, qint64(query.size())});
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({statement}, holder, {nullptr, onRows, nullptr}, blockError);
        },
        QStringLiteral("GridTest:poolFetch"), dbc, &error);
    // A failed fetch marks the test as failed but does not stop it, so the holder is returned even
    // then.
    EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
    return holder;
}

std::shared_ptr<ScriptedDBC> scriptedTable(const QString& name, ScriptedTable table)
{
    auto server = std::make_shared<ScriptedServer>();
    // The name argument replaces any name the table came with, and must be set before the table is
    // moved away.
    table.name = name;
    server->addTable(std::move(table));
    // A connection of its own: the pool keeps clients by connection.
    return ScriptedDBC::make(QStringLiteral("grid-%1-%2").arg(name, QUuid::createUuid().toString()), std::move(server));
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
    // Marked last, once the rows are in; passing false leaves the set open for more rows, such as
    // those of addCountingRows.
    set->setFinished(finished);
    return set;
}

void addCountingRows(QBDatabaseResultSet& set, qint64 first, qint64 count)
{
    QList<QBDatabaseResultSetRowPtr> list;
    list.reserve(count);
    // The end is exclusive: first 5 and count 3 give 5, 6 and 7.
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
    // Showing a widget queues events; they are run here so that callers get a grid that has
    // already handled them.
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    return grid;
}

} // namespace GridTest
