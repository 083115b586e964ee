#pragma once

#include <Connectors/MorrowTabRun.h>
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
using TabRun = MorrowTest::TabRun;
TabRun run(ClickHouseClient& client, const QStringList& statements);
QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set);

} // namespace ClickHouseTest
