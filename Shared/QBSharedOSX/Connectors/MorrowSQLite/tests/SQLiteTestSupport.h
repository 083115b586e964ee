#pragma once

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SQLiteClient;
class QBDatabaseResultSetHelper;

namespace SQLiteTest {

// A database file in a temporary folder, made by running the statements.
QString makeDatabase(const QTemporaryDir& folder, const QStringList& statements,
                     const QString& name = QStringLiteral("test.db"));
// Details for a file, with a fresh connection id.
std::shared_ptr<SQLiteDatabaseConnectionDetails> detailsFor(const QString& path);
// Splits the script and runs it through the pool; answers the holder and
// puts the run's error into *error.
// A query tab's runs name its client in the options.
std::shared_ptr<QBDatabaseResultSetHelper> runScript(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                      const QString& script, QBError* error = nullptr,
                                                      const MorrowPoolRunOptions& options = {});

// Every row of a query, each row's values joined with "|" ("NULL" for NULL).
QStringList rows(const QString& path, const QString& sql);

} // namespace SQLiteTest
