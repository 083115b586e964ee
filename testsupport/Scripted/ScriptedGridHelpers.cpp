/*
 * Answers the grid's questions about scripted results and writes the SQL for edited rows. Key
 * lookups and row editing both find their table in the server's catalogue by path and current
 * database. Column kinds come from the server's type names and decide whether typed text becomes a
 * number. For a row, the columns have to be loaded first, since the UPDATE and INSERT are built
 * from the loaded columns and their modified flags.
 */
#include "ScriptedGridHelpers.h"

#include "ScriptedClient.h"

#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>

#include <algorithm>

namespace {

// The table of the server's catalogue that the path names, in the details' database.
std::optional<ScriptedTable> scriptedTableOf(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath)
{
    // Details of another connector, or a server without a catalogue, give no table rather than an
    // error; each caller decides what that means.
    const auto scripted = std::dynamic_pointer_cast<ScriptedDBC>(dbc);
    if (!scripted || !scripted->server()->catalogue)
        return std::nullopt;
    return scripted->server()->catalogue->table(tablePath, scripted->database());
}

} // namespace

qint64 ScriptedResultSetViewControllerHelper::dataTypeOfServerType(const QString& type)
{
    // Cuts off the length or precision and ignores case, so "DECIMAL(10, 2)" is matched as
    // "decimal". A name outside the lists below falls through to MorrowGridDataTypeOther.
    const QString name = type.section(u'(', 0, 0).trimmed().toLower();
    if (name == QLatin1String("integer") || name == QLatin1String("bigint"))
        return MorrowGridDataTypeInteger;
    if (name == QLatin1String("decimal") || name == QLatin1String("numeric") || name == QLatin1String("double"))
        return MorrowGridDataTypeDecimal;
    if (name == QLatin1String("boolean"))
        return MorrowGridDataTypeBoolean;
    if (name == QLatin1String("text") || name == QLatin1String("varchar"))
        return MorrowGridDataTypeText;
    return MorrowGridDataTypeOther;
}

void ScriptedResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    const std::optional<ScriptedTable> table = scriptedTableOf(dbc(), tablePath);
    // An unknown table is reported too, with an empty key list, so the request still gets its
    // answer. weak_from_this() only yields a usable pointer if a shared_ptr owns this helper.
    MorrowGridKeyLoader::reportPrimaryKeys(weak_from_this(), tablePath, table ? table->primaryKey : QStringList());
}

qint64 ScriptedResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                     const QVariant& value) const
{
    // The identifier is a column index written as text, so "2" asks for the column at index 2.
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 ScriptedResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant&) const
{
    const auto set = resultSet();
    // The kind depends on the declared type alone, not on the value. Without a result set, or with
    // an index outside its columns, the answer is MorrowGridDataTypeOther.
    return dataTypeOfServerType(set ? set->columnTypes().value(columnIndex).toString() : QString());
}

QVariant ScriptedResultSetViewControllerHelper::processSetObject(const QVariant& value, qint64 columnIndex) const
{
    const qint64 type = dataTypeForTableColumnIndex(columnIndex, value);
    if (value.metaType().id() != QMetaType::QString
        || (type != MorrowGridDataTypeDecimal && type != MorrowGridDataTypeInteger))
        return value;
    // Only strings in integer and decimal columns get this far. Text that does not parse as a
    // number, such as "abc", is kept as typed instead of being lost.
    return QBVariant::numberFromText(value.toString()).value_or(value);
}

std::optional<QString> ScriptedResultSetViewControllerHelper::stringValueForObject(const QVariant& value,
                                                                                   qint64 column, bool forInsert,
                                                                                   bool allowTruncate) const
{
    // A literal in an INSERT is the number's plain text, not the formatter's.
    if (forInsert && QBVariant::isNumber(value))
        return QBVariant::numberText(value);
    return MorrowResultSetViewControllerHelper::stringValueForObject(value, column, forInsert, allowTruncate);
}

QString ScriptedResultSetViewControllerHelper::updateQueryForTablePath(const QStringList& tablePath,
                                                                       const QString& setClause,
                                                                       const QString& whereClause) const
{
    // The three-argument arg() fills all places in one pass, so a "%1" or "%2" inside a clause's
    // literal stays as it is. Chained calls would replace it. Only the path is escaped here; the
    // clauses must arrive as finished SQL.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(dbc()->escaper()->escapeObjectPath(tablePath), setClause, whereClause);
}

std::optional<ScriptedTable> ScriptedEditRowHelper::table() const
{
    return scriptedTableOf(dbc(), tablePath());
}

void ScriptedEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    const std::optional<ScriptedTable> source = table();
    if (!source) {
        // The columns loaded before stay in place on this path, so callers have to look at the
        // error and not at the column list.
        QBSetError(error, scriptedError(QStringLiteral("No such table: %1").arg(tablePath().join(u'.'))));
        return;
    }
    QList<QBEditRowColumnPtr> columns;
    for (qsizetype index = 0; index < source->columns.size(); ++index) {
        const QString& name = source->columns.at(index);
        // No list means all columns. Requested names match in any case, unknown ones are skipped
        // without an error, and the result keeps the table's order, not the order asked for.
        if (columnNames && !columnNames->contains(name, Qt::CaseInsensitive))
            continue;
        auto column = std::make_shared<QBEditRowColumn>();
        column->setColumnName(name);
        // value() tolerates a type list shorter than the column list; the type is then empty.
        column->setColumnType(source->types.value(index));
        column->setIsPrimaryKey(source->primaryKey.contains(name));
        column->setIsNullable(!column->isPrimaryKey());
        column->setCanEdit(true);
        columns.append(column);
    }
    setTableColumns(columns);
}

QList<QBEditRowColumnPtr> ScriptedEditRowHelper::loadColumnsForInsert(QBError* error)
{
    loadTableColumns(std::nullopt, error);
    return tableColumns();
}

QString ScriptedEditRowHelper::generateUpdate()
{
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    // Looks only at the loaded columns. If a key column was filtered out when loading, the row is
    // found by the columns that remain.
    const bool hasKey = std::any_of(columns.cbegin(), columns.cend(),
                                    [](const QBEditRowColumnPtr& column) { return column->isPrimaryKey(); });
    QStringList assignments;
    QStringList conditions;
    for (const QBEditRowColumnPtr& column : columns) {
        if (column->hasBeenModified())
            assignments.append(clauseForValue(column->columnCurrentValue(), column, true));
        // The condition uses the initial value, so a changed key still finds its row: editing id
        // from 1 to 7 sets 7 where id is 1. Without a key, the initial values of all loaded
        // columns together identify the row.
        if (column->isPrimaryKey() || !hasKey)
            conditions.append(clauseForValue(column->initialColumnValue(), column, false));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
        .arg(escaper()->escapeObjectPath(tablePath()), assignments.join(QStringLiteral(", ")),
             conditions.join(QStringLiteral(" AND ")));
}

QString ScriptedEditRowHelper::generateInsert()
{
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        // Untouched columns are left out of both lists, which leaves their values to the server.
        // Names and values are appended in the same pass, so they stay paired by position.
        if (!column->hasBeenModified())
            continue;
        names.append(escaper()->escapeObject(column->columnName()));
        // The SET term's literal, without its "name = ".
        const QString term = clauseForValue(column->columnCurrentValue(), column, true);
        // In a term such as "age" = 42, with the quotes, " = " starts at index 5, so the literal
        // starts at 8. The first match is taken, so a literal that itself contains " = " stays
        // whole.
        values.append(term.mid(term.indexOf(QLatin1String(" = ")) + 3));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(escaper()->escapeObjectPath(tablePath()), names.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}
