#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;

// SQL Server tables as a MySQL script: DROP TABLE IF EXISTS, CREATE TABLE
// with the nearest MySQL types, and the rows as INSERTs, read from SQL
// Server with the conversions MySQL needs (dates as ISO text with their
// fractions, datetimeoffset in UTC, GUIDs as 16 bytes).
class MORROWMSSQLCORE_EXPORT MSSQLScriptTablesAsMySQL {
public:
    struct ColumnMapping {
        QString mysqlType;
        // What the SELECT reads for the column.
        QString selectExpression;
    };
    // The MySQL type of a SQL Server type (raw name, catalogue length in
    // bytes, precision, scale) and how to read its values.
    static ColumnMapping mapColumn(const QString& name, const QString& rawType, std::optional<qint64> maxLength,
                                   std::optional<qint64> precision, std::optional<qint64> scale);
    // One table's script. A table whose columns or rows cannot be read gets
    // a comment naming the error in their place, and the error.
    static QString scriptForTable(const QStringList& tablePath, bool includeDrop, bool includeCreate,
                                  bool includeInserts, const std::shared_ptr<MorrowDBC>& dbc, QBError* error = nullptr);
    // Every table of the database, in schema and name order, joined by a
    // blank line; nothing with the error when the tables cannot be listed.
    static std::optional<QString> scriptForAllTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // `name` with backticks doubled.
    static QString mysqlName(const QString& name);
};
