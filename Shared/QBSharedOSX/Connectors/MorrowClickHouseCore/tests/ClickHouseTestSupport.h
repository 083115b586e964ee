#pragma once

#include <Connectors/MorrowTabRun.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>
#include <string>

class ClickHouseClient;
class ClickHouseDatabaseConnectionDetails;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;

namespace ClickHouseTest {

// A text the bridge answered, handed back; "<null>" for none.
std::string takeText(char* text);

// Details for the test server's HTTP port (MORROW_TEST_CLICKHOUSE), plain.
std::shared_ptr<ClickHouseDatabaseConnectionDetails> details();
std::shared_ptr<ClickHouseClient> connectedClient(QBError* error = nullptr);

// One run of a query tab.
using TabRun = MorrowTest::TabRun;
TabRun run(ClickHouseClient& client, const QStringList& statements);
// Runs each statement (through named()) on a new client of the test
// server; the first failure's text, empty when all ran.
QString exec(const QStringList& statements);
// The first cell of the query's (named()) first row, as text.
QString scalar(const QString& query);

// Two databases that sort one way ignoring case and the other way by code
// points (ch87_beta, CH87_zeta); in ch87_beta a keyed table "keyed" (key column
// ID, a column id beside it), a table without key "plain" and a view
// "recent"; in "default" a table "ch87_events". Made anew for each test
// that asks. The names end in the process id, so test programs running at
// once never share them: named() puts that end on every such name of a text.
QString makeTreeFixture();
QString named(const QString& text);
QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set);

} // namespace ClickHouseTest
