/*
 * Builds the scripts for a table, its columns, indexes and rows; nothing here changes the
 * database, since the loaders only return text. The DROP, DELETE and ALTER texts come from the
 * stored arguments and the connection's escaper alone. The CREATE and INSERT scripts, and a SELECT
 * with column names, first read from the server. Loaders that hold a bare table name wrap or
 * escape it as a single name, while those that hold a path keep its database part.
 */
#include "Scripts/MySQLScriptTableQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLDesignerLoaders.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptSelectQueryLoader::MySQLScriptSelectQueryLoader(const QStringList& tablePath,
                                                           const std::shared_ptr<MorrowDBC>& dbc,
                                                           bool includeColumnNames, quint64 limit)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_includeColumnNames(includeColumnNames)
    , m_limit(limit)
{
}

std::optional<QString> MySQLScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_tablePath, dbc(), m_includeColumnNames, m_limit, error);
}

// Composes the statement in three steps: the column part with the table, the optional limit, and
// the closing semicolon. With columns id and name and a limit of 50 it reads, leaving out the
// quoting, SELECT id, name FROM t LIMIT 50;
QString MySQLScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                         const std::shared_ptr<MorrowDBC>& dbc,
                                                         bool includeColumnNames, quint64 limit, QBError* error)
{
    const auto escaper = dbc->escaper();
    QString script;
    // Only this branch queries the server; the star form needs nothing but the escaped path.
    if (includeColumnNames) {
        QStringList names;
        for (const auto& column : MySQLAlterColumnsLogic(tablePath, dbc).loadColumns(error))
            names.append(escaper->escapeObject(column->columnName()));
        script = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), escaper->escapeObjectPath(tablePath));
    } else {
        script = QStringLiteral("SELECT * FROM %1").arg(escaper->escapeObjectPath(tablePath));
    }
    // A limit of 0 leaves the clause out, because LIMIT 0 would return no rows.
    if (limit != 0)
        script += QStringLiteral(" LIMIT %1").arg(limit);
    return script + u';';
}

MySQLScriptCreateTableQueryLoader::MySQLScriptCreateTableQueryLoader(const QString& tableName,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForTable({m_tableName}, dbc(), error);
}

// Reads the statement with SHOW CREATE TABLE, whose answer has the object's name at index 0 and
// the CREATE text at index 1. The text is then trimmed, closed with a semicolon and stripped of
// its DEFINER.
QString MySQLScriptCreateTableQueryLoader::creationQueryForTable(const QStringList& tablePath,
                                                                 const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QString statement;
    const bool loaded = MySQLScript::forEachRow(
        dbc, QStringLiteral("SHOW CREATE TABLE %1").arg(dbc->escaper()->escapeObjectPath(tablePath)),
        QStringLiteral("MySQLScriptCreateTableQueryLoader:creationQueryForTable"),
        [&](DatabaseResultSet& rows) { statement = rows.stringForColumnIndex(1).value_or(QString()); }, error);
    // Trimming comes before the semicolon is added, so that it follows the last character of the
    // statement directly.
    statement = statement.trimmed();
    // Testing for empty text before the semicolon is added keeps a lone ";" from being returned as
    // a script. After a failed load, text from a row that was already read is dropped too.
    if (!loaded || statement.isEmpty())
        return QString();
    return MySQLClient::removeDefinerFromStatement(statement + u';');
}

MySQLScriptDropTableQueryLoader::MySQLScriptDropTableQueryLoader(const QString& tableName,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptDropTableQueryLoader::loadQuery(QBError*)
{
    return queryForDropTable({m_tableName}, dbc());
}

QString MySQLScriptDropTableQueryLoader::queryForDropTable(const QStringList& tablePath,
                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    // The trailing line break lets another statement be appended directly after this one.
    return QStringLiteral("DROP TABLE IF EXISTS %1;\r\n").arg(dbc->escaper()->escapeObjectPath(tablePath));
}

MySQLScriptDropAndCreateTableQueryLoader::MySQLScriptDropAndCreateTableQueryLoader(
    const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptDropAndCreateTableQueryLoader::loadQuery(QBError* error)
{
    // The CREATE text has to be fetched while the table still exists, as the server cannot give it
    // once the script's DROP has run.
    const QString create = MySQLScriptCreateTableQueryLoader::creationQueryForTable({m_tableName}, dbc(), error);
    // Both values go into one arg call, so that a "%1" in a column comment or default within the
    // CREATE text is not taken for a marker. The DROP has no IF EXISTS, unlike the one from
    // queryForDropTable.
    return QStringLiteral("DROP TABLE %1;\r\n%2").arg(dbc()->escaper()->escapeObject(m_tableName), create);
}

MySQLScriptInsertPlaceholderForTableQueryLoader::MySQLScriptInsertPlaceholderForTableQueryLoader(
    const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

// Each row of the named query adds one entry to both lists, so the nth marker belongs to the nth
// column. The result is a template that has to be filled in before it can run.
std::optional<QString> MySQLScriptInsertPlaceholderForTableQueryLoader::loadQuery(QBError* error)
{
    const auto escaper = dbc()->escaper();
    QStringList names;
    QStringList placeholders;
    QBError loadError;
    MySQLScript::forEachRowOfNamedQuery(
        dbc(), QStringLiteral("Script_InsertTemplateColumns"),
        {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)},
         {QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(dbc()->database())}},
        QStringLiteral("MySQLScriptInsertPlaceholderForTableQueryLoader:initWithTableName"),
        [&](DatabaseResultSet& rows) {
            // This is the fourth column of the named query, counted from zero; a change to the
            // order of that query's columns must be matched here.
            const QString name = rows.stringForColumnIndex(3).value_or(QString());
            names.append(escaper->escapeObject(name));
            placeholders.append(QStringLiteral("<%1>").arg(name));
        },
        &loadError);
    // The outcome is judged by the local error, so it does not depend on the caller passing one.
    // Nothing is returned after a failure, as the lists may hold only part of the columns.
    if (!loadError.isNull()) {
        QBLog(QStringLiteral("Error: %1").arg(loadError.localizedDescription()));
        QBSetError(error, loadError);
        return std::nullopt;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(escaper->escapeObject(m_tableName), names.join(QStringLiteral(", ")),
             placeholders.join(QStringLiteral(", ")));
}

MySQLScriptDeleteDataFromTableQueryLoader::MySQLScriptDeleteDataFromTableQueryLoader(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data,
    const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_columns(columns)
    , m_data(data)
{
}

// Writes one DELETE for each row, with the statements set apart by a blank line; no rows give the
// empty text. Values are matched to columns by position, so each row must follow the order of
// m_columns.
std::optional<QString> MySQLScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    QStringList statements;
    for (const QVariantList& row : m_data) {
        QStringList conditions;
        for (qsizetype j = 0; j < m_columns.size(); ++j) {
            const QString column = escaper->escapeObject(m_columns.at(j));
            // value(j) gives an invalid QVariant past the end of a row instead of failing, and the
            // next step treats that as null.
            const QVariant value = row.value(j);
            // In SQL a comparison "= NULL" is never true, so null needs IS NULL. For columns id
            // and note, the row (7, null) gives the conditions id = 7 AND note IS NULL, apart from
            // the escaping.
            conditions.append(isQBNull(value) || !value.isValid()
                                  ? QStringLiteral("%1 IS NULL").arg(column)
                                  : QStringLiteral("%1 = %2").arg(column, escaper->escapeColumnValue(value)));
        }
        // LIMIT 1 matters for tables with duplicate rows: each statement removes a single match,
        // so selecting one of two identical rows leaves the other in place.
        statements.append(QStringLiteral("DELETE FROM\r\n\t%1\r\nWHERE\r\n\t%2\r\nLIMIT 1;")
                              .arg(escaper->escapeObjectPath(m_tablePath), conditions.join(QStringLiteral(" AND "))));
    }
    return statements.join(QStringLiteral("\r\n\r\n"));
}

MySQLScriptDropColumnInTableQueryLoader::MySQLScriptDropColumnInTableQueryLoader(const QString& columnName,
                                                                                 const QString& tableName,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_columnName(columnName)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptDropColumnInTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // The table name is escaped as one object, not as a path, so a dot in it stays part of the
    // name and the statement applies to the current database.
    return QStringLiteral("ALTER TABLE %1 DROP %2").arg(escaper->escapeObject(m_tableName), escaper->escapeObject(m_columnName));
}

MySQLScriptDropIndexQueryLoader::MySQLScriptDropIndexQueryLoader(const QString& indexName, const QStringList& tablePath,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_indexName(indexName)
    , m_tablePath(tablePath)
{
}

std::optional<QString> MySQLScriptDropIndexQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // The index name is escaped alone because an index belongs to its table; only the table's path
    // can carry a database.
    return QStringLiteral("DROP INDEX %1 ON %2;").arg(escaper->escapeObject(m_indexName), escaper->escapeObjectPath(m_tablePath));
}
