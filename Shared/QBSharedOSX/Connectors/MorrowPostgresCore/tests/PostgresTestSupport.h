#pragma once

#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <QString>
#include <QStringList>

#include <memory>

class PostgresDatabaseClient;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;

namespace PostgresTest {

// Details of the test server (MORROW_TEST_PG), a fresh connection id each.
std::shared_ptr<PostgresDatabaseConnectionDetails> details(const QString& database = QStringLiteral("postgres"));
// The server's host and port.
QString host();
quint16 port();
// A connected client of the details; fails the test when it cannot connect.
std::shared_ptr<PostgresDatabaseClient> connectedClient(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc);
// Runs the statements as a query tab does, each starting on the given editor line.
struct TabRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder;
    QBError error;
    int completed = 0;
    QList<qint64> handOvers;
};
TabRun run(PostgresDatabaseClient& client, const QStringList& statements, quint64 firstLine = 0);
// The texts of a set's messages.
QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set);

} // namespace PostgresTest
