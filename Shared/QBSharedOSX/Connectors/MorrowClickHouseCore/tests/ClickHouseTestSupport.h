#pragma once

#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

class ClickHouseClient;
class ClickHouseDatabaseConnectionDetails;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;

namespace ClickHouseTest {

// Details for the test server's HTTP port (MORROW_TEST_CLICKHOUSE), plain.
std::shared_ptr<ClickHouseDatabaseConnectionDetails> details();
std::shared_ptr<ClickHouseClient> connectedClient(QBError* error = nullptr);

// One run of a query tab.
struct TabRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder;
    QBError error;
    QList<qint64> handOvers;
};
TabRun run(ClickHouseClient& client, const QStringList& statements);
// Runs each statement on a new client of the test server; the first
// failure's text, empty when all ran.
QString exec(const QStringList& statements);
// The first cell of the query's first row, as text.
QString scalar(const QString& query);

// Two databases whose names differ from the sorted order in case only
// (CH87_alpha, ch87_beta); in ch87_beta a keyed table "keyed" (key column
// ID, a column id beside it), a table without key "plain" and a view
// "recent"; in "default" a table "ch87_events". Made anew for each test
// that asks.
QString makeTreeFixture();
QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set);

} // namespace ClickHouseTest
