#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseResultSet;
class MorrowDBC;
class QBError;

// What the MySQL script loaders share: statements run through the pool on
// the calling thread, named catalogue queries filled in one pass.
namespace MySQLScript {

using Values = QHash<QString, MorrowQueryTemplateValue>;
using RowReader = std::function<void(DatabaseResultSet& rows)>;

// TABLE_NAME (literal of the last component) and DATABASE_NAME (the path's
// database as a literal, else DATABASE()); DATABASE_IDENTIFIER when the
// path names a database.
MORROWMYSQLCORE_EXPORT Values objectValues(const QStringList& path);
// Runs the statement through the pool and hands every row to the reader;
// false and the error when the statement or a row fails.
MORROWMYSQLCORE_EXPORT bool forEachRow(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql,
                                       const QString& identifier, const RowReader& read, QBError* error);
// The same for a named query with its placeholders filled.
MORROWMYSQLCORE_EXPORT bool forEachRowOfNamedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                   const Values& values, const QString& identifier,
                                                   const RowReader& read, QBError* error);
// The database an object path names: its second-last component, else the
// connection's current database.
MORROWMYSQLCORE_EXPORT QString databaseOfPath(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

} // namespace MySQLScript
