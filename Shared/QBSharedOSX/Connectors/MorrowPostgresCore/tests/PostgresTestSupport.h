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
// Runs the engine's own client (psql) on a database of the test server,
// stopping at the first error, rows unaligned without headers; empty and
// the client's error output in *failure when it failed.
// environment: "NAME=value" entries for the client's session (PGCLIENTENCODING=LATIN1).
QString psql(const QString& database, const QStringList& arguments, QString* failure = nullptr,
             const QStringList& environment = {});
// pg_dump of a database of the test server with the options given; as psql on failure.
QString pgDump(const QString& database, const QStringList& options, QString* failure = nullptr);
// A plain dump without its \restrict and \unrestrict lines, whose keys
// differ from dump to dump: two dumps of the same database compare equal.
QString withoutRestrictLines(const QString& dump);
// The engine's own dump (pg_dump --schema-only, without owners and
// privileges) of a database of the test server; as psql on failure.
QString pgDumpSchema(const QString& database, QString* failure = nullptr);

} // namespace PostgresTest

namespace PostgresTest {

// A database of its own on the test server, dropped (with its sessions) when
// the object goes; statements run through plain libpq.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const QString& stem);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const QString& name() const { return m_name; }
    // Runs the statements (several allowed); the error text, empty on success.
    QString exec(const QString& sql) const;
    // The first column of every row of the query.
    QStringList column(const QString& sql) const;
    std::shared_ptr<PostgresDatabaseConnectionDetails> details() const;

private:
    QString m_name;
};

} // namespace PostgresTest
