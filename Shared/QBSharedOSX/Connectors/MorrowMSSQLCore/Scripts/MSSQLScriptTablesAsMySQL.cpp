/*
 * Writes SQL Server tables as a MySQL script: optional DROP, CREATE and INSERT statements for each
 * table. Every column is mapped to a pair, the MySQL type for the CREATE and the expression that
 * reads its values from SQL Server in a form that type accepts. The INSERT statements name no
 * columns, so definitions and select expressions must stay in the same order. A table that can't
 * be read leaves a comment in the script, and the script for all tables carries on with the next
 * one.
 */
#include "Scripts/MSSQLScriptTablesAsMySQL.h"

#include "Designer/MSSQLDesignerLoaders.h"
#include "Scripts/MSSQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

// Doubles the closing bracket, the one character that would end the name early: a]b becomes
// [a]]b].
QString mssqlBracketed(const QString& name)
{
    QString inner = name;
    inner.replace(u']', QStringLiteral("]]"));
    return u'[' + inner + u']';
}

// The length arrives in bytes, and wide types take two per character: nvarchar(50) comes in as 100
// and gives (50), while varchar(50) comes in as 50 and stays so.
QString mssqlMySQLLength(qint64 maxLength, bool wide)
{
    return QStringLiteral("(%1)").arg(wide ? maxLength / 2 : maxLength);
}

QString mssqlMySQLValue(const QVariant& value, const MorrowEscapingProtocol& escaper)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    // Binary data is written as a hex literal, so no byte needs escaping: the bytes 0A FF give
    // x'0aff'.
    if (value.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(value.toByteArray().toHex()));
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        // MySQL by default reads a backslash in a string as an escape, which SQL Server does not,
        // so it is doubled along with the quote: a\b'c becomes 'a\\b''c'.
        text.replace(u'\\', QStringLiteral("\\\\"));
        text.replace(u'\'', QStringLiteral("''"));
        return u'\'' + text + u'\'';
    }
    return escaper.escapeColumnValue(value);
}

} // namespace

QString MSSQLScriptTablesAsMySQL::mysqlName(const QString& name)
{
    QString inner = name;
    inner.replace(u'`', QStringLiteral("``"));
    return u'`' + inner + u'`';
}

// Tests run from top to bottom and the first match wins. Types whose values can be read as they
// are return the bare column; the others wrap it in a conversion.
MSSQLScriptTablesAsMySQL::ColumnMapping MSSQLScriptTablesAsMySQL::mapColumn(const QString& name, const QString& rawType,
                                                                          std::optional<qint64> maxLength,
                                                                          std::optional<qint64> precision,
                                                                          std::optional<qint64> scale)
{
    const QString type = rawType.toLower();
    const QString column = mssqlBracketed(name);
    // The alias keeps the column's own name on a converted expression.
    const auto as = [&](const QString& expression) { return QStringLiteral("%1 AS %2").arg(expression, column); };
    // Dates as ISO text with six fractional digits, which MySQL keeps in DATETIME(6).
    const QString isoDate = as(QStringLiteral("CONVERT(varchar(27), CAST(%1 AS datetime2(6)), 126)").arg(column));
    // 892 bytes is the largest size a hierarchyid can have.
    if (type == u"hierarchyid")
        return {QStringLiteral("blob(892)"), as(QStringLiteral("CAST(%1 AS VARBINARY(892))").arg(column))};
    // The bytes keep SQL Server's storage order, in which the first three groups are reversed:
    // 00112233-4455-6677-8899-AABBCCDDEEFF is written as 33221100554477668899AABBCCDDEEFF.
    if (type == u"uniqueidentifier")
        return {QStringLiteral("binary(16)"), as(QStringLiteral("CAST(%1 AS BINARY(16))").arg(column))};
    if (type == u"money")
        return {QStringLiteral("decimal(19,4)"), column};
    if (type == u"smallmoney")
        return {QStringLiteral("decimal(10,4)"), column};
    if (type == u"xml")
        return {QStringLiteral("longtext"), as(QStringLiteral("CAST(%1 AS nvarchar(max))").arg(column))};
    // MySQL's DATETIME stores no offset, so the value is moved to UTC first: 10:00 +02:00 is
    // written as 08:00.
    if (type == u"datetimeoffset")
        return {QStringLiteral("datetime(6)"),
                as(QStringLiteral("CONVERT(varchar(27), CAST(SWITCHOFFSET(%1, '+00:00') AS datetime2(6)), 126)").arg(column))};
    if (type == u"datetime2" || type == u"datetime")
        return {QStringLiteral("datetime(6)"), isoDate};
    // A smalldatetime is accurate to the minute, so its fractional digits are zeros and a plain
    // datetime loses nothing.
    if (type == u"smalldatetime")
        return {QStringLiteral("datetime"), isoDate};
    if (type == u"date")
        return {QStringLiteral("date"), as(QStringLiteral("CONVERT(varchar(10), %1, 23)").arg(column))};
    // Fifteen characters hold hh:mm:ss plus a point and six digits.
    if (type == u"time")
        return {QStringLiteral("time(6)"), as(QStringLiteral("CAST(CAST(%1 AS time(6)) AS varchar(15))").arg(column))};
    if (type == u"image")
        return {QStringLiteral("longblob"), column};
    // A (max) text holds up to 2 GB, and no MySQL varchar that long fits a
    // utf8mb4 row (65,535 bytes): longtext and longblob hold them.
    const bool isMax = !maxLength || *maxLength == -1;
    if (type == u"text" || type == u"ntext" || (isMax && (type == u"nvarchar" || type == u"varchar")))
        return {QStringLiteral("longtext"), column};
    if (isMax && type == u"varbinary")
        return {QStringLiteral("longblob"), column};
    // The unlimited lengths have returned by now for nvarchar, so -1 is never halved into a length
    // here.
    if ((type == u"nvarchar" || type == u"nchar") && maxLength)
        return {type + mssqlMySQLLength(*maxLength, true), column};
    if ((type == u"varchar" || type == u"char" || type == u"varbinary" || type == u"binary") && maxLength)
        return {type + mssqlMySQLLength(*maxLength, false), column};
    // 18 and 0 are SQL Server's own defaults for a decimal declared without precision and scale.
    if (type == u"decimal" || type == u"numeric")
        return {QStringLiteral("decimal(%1,%2)").arg(precision.value_or(18)).arg(scale.value_or(0)), column};
    // The names shift by one: SQL Server's float is double precision by default, while MySQL's
    // FLOAT is single precision like SQL Server's real.
    if (type == u"float")
        return {QStringLiteral("double"), column};
    if (type == u"real")
        return {QStringLiteral("float"), column};
    // 0 to 255 on SQL Server.
    if (type == u"tinyint")
        return {QStringLiteral("tinyint unsigned"), column};
    // The cast makes the value arrive as the number 0 or 1 instead of a boolean.
    if (type == u"bit")
        return {QStringLiteral("tinyint(1)"), as(QStringLiteral("CAST(%1 AS tinyint)").arg(column))};
    // Despite its name this type holds no time: it is an eight-byte row version counter, so it is
    // copied as binary.
    if (type == u"timestamp" || type == u"rowversion")
        return {QStringLiteral("binary(8)"), as(QStringLiteral("CAST(%1 AS BINARY(8))").arg(column))};
    if (type == u"sql_variant")
        return {QStringLiteral("longtext"), as(QStringLiteral("CAST(%1 AS nvarchar(4000))").arg(column))};
    // Spatial values travel as well-known text, which carries no SRID.
    if (type == u"geography" || type == u"geometry")
        return {QStringLiteral("longtext"), as(QStringLiteral("%1.STAsText()").arg(column))};
    // What is left, such as int or bigint, keeps its lower-cased name and is read unconverted.
    return {type, column};
}

QString MSSQLScriptTablesAsMySQL::scriptForTable(const QStringList& tablePath, bool includeDrop, bool includeCreate,
                                                 bool includeInserts, const std::shared_ptr<MorrowDBC>& dbc,
                                                 QBError* error)
{
    const auto escaper = dbc->escaper();
    const QString table = mysqlName(tablePath.value(tablePath.size() - 1));
    QBError columnsError;
    const auto columns = MSSQLDesignerLoaders::loadColumns(tablePath, dbc, &columnsError);
    // Returning before anything is written keeps a DROP from appearing without the CREATE that
    // should follow it.
    if (!columnsError.isNull()) {
        MSSQLScript::reportFailure(QStringLiteral("MSSQLScriptTableAsMySQLQueryLoader:columns"), columnsError,
                                   tablePath.join(u'.'));
        QBSetError(error, columnsError);
        return QStringLiteral("-- The columns of %1 could not be read. Error: %2\r\n")
            .arg(SQLEscaper::commentText(tablePath.join(u'.')), SQLEscaper::commentText(columnsError.localizedDescription()));
    }
    QStringList definitions;
    QStringList selects;
    QStringList keys;
    // One pass fills all three lists, which keeps the definitions and the selected expressions
    // aligned by position. Key columns are listed in the order the columns were loaded.
    for (const auto& column : columns) {
        const ColumnMapping mapping =
            mapColumn(column->columnName(), column->rawColumnType, column->maxLength, column->precision, column->scale);
        selects.append(mapping.selectExpression);
        definitions.append(QStringLiteral("\t%1 %2 %3")
                               .arg(mysqlName(column->columnName()), mapping.mysqlType,
                                    column->isNullable() ? QStringLiteral("NULL") : QStringLiteral("NOT NULL")));
        if (column->isPrimaryKey())
            keys.append(mysqlName(column->columnName()));
    }
    QString script;
    if (includeDrop)
        script += QStringLiteral("DROP TABLE IF EXISTS %1;\r\n\r\n").arg(table);
    if (includeCreate) {
        script += QStringLiteral("CREATE TABLE %1 (\r\n%2").arg(table, definitions.join(QStringLiteral(",\r\n")));
        // The comma before PRIMARY KEY is written only when there is a key, since a trailing comma
        // would break the CREATE.
        if (!keys.isEmpty())
            script += QStringLiteral(",\r\n\tPRIMARY KEY (%1)\r\n").arg(keys.join(QStringLiteral(", ")));
        else
            script += QStringLiteral("\r\n");
        script += QStringLiteral(");\r\n");
    }
    // Without columns the SELECT below would have an empty list, so the script ends here.
    if (!includeInserts || selects.isEmpty())
        return script;
    QStringList inserts;
    QBError rowsError;
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selects.join(u','), escaper->escapeObjectPath(tablePath));
    MSSQLScript::readSQLRows(
        dbc, sql, QStringLiteral("MSSQLScriptTableAsMySQLQueryLoader:creationQueryForTable"),
        [&](DatabaseResultSet& rows) {
            QStringList values;
            for (quint64 index = 0; index < rows.columnCount(); ++index)
                values.append(mssqlMySQLValue(rows.objectForColumnIndex(index), *escaper));
            // Statements are collected first, because the comment above them needs their count and
            // a failed read must discard those already built.
            inserts.append(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, values.join(u',')));
        },
        &rowsError);
    if (!rowsError.isNull()) {
        // Never "0 entries": the reader learns the rows are missing.
        MSSQLScript::reportFailure(QStringLiteral("MSSQLScriptTableAsMySQLQueryLoader:creationQueryForTable"), rowsError, sql);
        QBSetError(error, rowsError);
        return script + QStringLiteral("\r\n-- The rows of %1 could not be read. Error: %2\r\n")
                            .arg(SQLEscaper::commentText(table), SQLEscaper::commentText(rowsError.localizedDescription()));
    }
    script += QStringLiteral("\r\n-- Insert %1 entries into %2\r\n").arg(QString::number(inserts.size()), SQLEscaper::commentText(table));
    // The join puts semicolons only between statements, so the last one is added here; with no
    // rows neither is written.
    if (!inserts.isEmpty())
        script += inserts.join(QStringLiteral(";\r\n")) + u';';
    return script;
}

std::optional<QString> MSSQLScriptTablesAsMySQL::scriptForAllTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QList<QStringList> tables;
    QBError listError;
    MSSQLScript::readSQLRows(
        dbc,
        QStringLiteral("SELECT QUOTENAME(SCHEMA_NAME(schema_id)) + '_' + QUOTENAME(name), SCHEMA_NAME(schema_id), name AS "
                       "SchemaTable FROM sys.tables ORDER BY QUOTENAME(SCHEMA_NAME(schema_id)) asc, QUOTENAME(name) ASC"),
        QStringLiteral("MSSQLScriptTablesAsMySQLQueryLoader:loadQuery"),
        [&tables](DatabaseResultSet& rows) { tables.append({MSSQLScript::text(rows, 1), MSSQLScript::text(rows, 2)}); },
        &listError);
    // Only a failure to list the tables fails the whole script.
    if (!listError.isNull()) {
        QBSetError(error, listError);
        return std::nullopt;
    }
    // A table that cannot be read is a comment naming the error in the script.
    QStringList scripts;
    // No error is passed on here, so a table's failure shows only in its own part of the text. The
    // parts hold columns and primary keys but no foreign keys, so no table has to come before
    // another.
    for (const QStringList& path : tables)
        scripts.append(scriptForTable(path, true, true, true, dbc));
    return scripts.join(QStringLiteral("\r\n\r\n"));
}
