#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDatabaseClient;
class MorrowDBC;
class MorrowEscapingProtocol;
class QBError;

// What the SQL Server script generators share: named catalogue queries
// filled in one pass and run through the pool, and the rewrite of a
// definition's leading keyword.
namespace MSSQLScript {

using Values = QHash<QString, MorrowQueryTemplateValue>;
using RowReader = std::function<void(DatabaseResultSet& rows)>;

// Runs the named query on a pooled client and hands every row to the
// reader; false with the error when the query could not be run or read.
// *sql receives the filled text (for error reports).
MORROWMSSQLCORE_EXPORT bool readRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
                                     const QString& identifier, const RowReader& read, QBError* error,
                                     QString* sql = nullptr, bool retryOnError = false);
// The same with a SQL text of the caller's.
MORROWMSSQLCORE_EXPORT bool readSQLRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql,
                                        const QString& identifier, const RowReader& read, QBError* error,
                                        bool retryOnError = false, QStringList* columnNames = nullptr);
// Logs a loader's failure under a domain of its own, with the query.
MORROWMSSQLCORE_EXPORT void reportFailure(const QString& domain, const QBError& error, const QString& query);
// A column's text, empty for NULL.
MORROWMSSQLCORE_EXPORT QString text(DatabaseResultSet& rows, quint64 index);
MORROWMSSQLCORE_EXPORT bool flag(DatabaseResultSet& rows, quint64 index);
// The escaped path as a string literal, for an existence guard.
MORROWMSSQLCORE_EXPORT QString pathLiteral(const QStringList& path, const MorrowEscapingProtocol& escaper, bool unicode);
// The definition with its leading CREATE (or CREATE OR ALTER) of the given
// object keyword turned into "ALTER", or the reverse when toAlter is false.
// Only the first statement word counts: comments, literals and the body are
// left as they are, so a body that mentions "create view" keeps it.
MORROWMSSQLCORE_EXPORT QString rewriteLeadingKeyword(const QString& definition, const QStringList& objectWords,
                                                     bool toAlter);

} // namespace MSSQLScript
