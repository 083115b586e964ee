/*
 * Gathers designer actions and turns them into an ALTER script, writes the statements for a new
 * table, and reads a table's columns and indexes into designer models. addAction decides which
 * actions stay in m_actions; generateAlterQuery asks these for their statements in the order they
 * were added and puts the primary-key change around them. creationQueryForTable leaves m_actions
 * alone and works from the models it is given. The static loaders need no instance: they run named
 * queries through MorrowDatabaseConnectionPool.
 */
#include "Designer/SnowflakeAlterTableLogic.h"

#include "Designer/SnowflakeAlterForeignKeysLogic.h"
#include "Designer/SnowflakeColumnModel.h"
#include "Designer/SnowflakeForeignKeyModel.h"
#include "Designer/SnowflakeIndexColumnEntry.h"
#include "Designer/SnowflakeIndexModel.h"
#include "Queries/SnowflakeScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableColumnAction.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QList>
#include <QStringList>

#include <memory>

SnowflakeAlterTableLogic::SnowflakeAlterTableLogic(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc))
{
}

void SnowflakeAlterTableLogic::addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action)
{
    if (!action)
        return;
    // The earlier action must go before the check for known entries below, or that check would
    // find it and discard the delete.
    if (action->isDeleteAction()) {
        const auto earlier = std::find_if(m_actions.begin(), m_actions.end(), [&](const auto& existing) {
            return existing->hasSameRepresentedObject(*action);
        });
        if (earlier != m_actions.end())
            m_actions.erase(earlier);
    }
    // Adding a column and then deleting it first erases the add, and then the delete is left out
    // too, so the script mentions neither.
    const bool deletesNewEntry = action->isDeleteAction() && action->isNewEntry();
    const bool known = std::any_of(m_actions.cbegin(), m_actions.cend(),
                                   [&](const auto& existing) { return existing->hasSameRepresentedObject(*action); });
    // A second edit of an entry isn't needed: the foreign-key and index actions read their shared
    // model when the script is made, so the first action already covers later edits.
    if (known || deletesNewEntry)
        return;
    m_actions.append(action);
}

QString SnowflakeAlterTableLogic::generateAlterQuery(const QStringList& tablePath,
                                                     const QList<std::shared_ptr<SnowflakeColumnModel>>& columns,
                                                     bool tableContainsData) const
{
    QStringList statements;
    // Set when a saved key column is deleted, a key flag is edited or a new column belongs to the
    // key. Renaming a key column doesn't set it.
    bool keyChanged = false;
    for (const auto& action : m_actions) {
        for (const QString& query : action->queriesForAction(tableContainsData)) {
            // Trimming comes first, so that a statement ending in a semicolon and a line break
            // doesn't get a second semicolon.
            QString statement = query.trimmed();
            if (statement.isEmpty())
                continue;
            if (!statement.endsWith(u';'))
                statement += u';';
            statements.append(statement);
        }
        if (const auto* column = dynamic_cast<const MorrowSnowflakeAlterTableColumnAction*>(action.get())) {
            // Deleting a saved key column changes the key even if no flag in the column list was
            // edited. An unsaved column was never in the server's key.
            if (action->isDeleteAction() && column->columnModel()->isPrimaryKey && !column->columnModel()->isNewColumn)
                keyChanged = true;
        }
    }
    const auto escaper = m_dbc->escaper();
    // Collects the key as it will be after the script, while hadKey records whether a listed
    // column was in the key as loaded.
    QStringList keyNames;
    bool hadKey = false;
    for (const auto& column : columns) {
        if (!column)
            continue;
        // A new column is its own edit.
        const std::shared_ptr<SnowflakeColumnModel> modified = column->isNewColumn ? column : column->modifiedColumn;
        if (modified && (modified->isPrimaryKey != column->isPrimaryKey || (column->isNewColumn && modified->isPrimaryKey)))
            keyChanged = true;
        // The edited name is taken because ADD PRIMARY KEY runs after the renames: a key column ID
        // renamed to CODE is listed as CODE.
        if (modified ? modified->isPrimaryKey : column->isPrimaryKey)
            keyNames.append(escaper->escapeObject(modified ? modified->columnName : column->columnName));
        // This reads the loaded flag, so a column just taken out of the key still counts as having
        // had one.
        if (column->isPrimaryKey && !column->isNewColumn)
            hadKey = true;
    }
    if (keyChanged) {
        const QString path = escaper->escapeObjectPath(tablePath);
        // Snowflake names the key it drops by the table alone.
        const QString drop = QStringLiteral("ALTER TABLE %1 DROP PRIMARY KEY;").arg(path);
        // With a saved key on ID and CODE newly added to it, hadKey is true and both DROP and ADD
        // are written. For a table's first key hadKey is false and keyNames is filled, so just ADD
        // is written. With the last key column unmarked, keyNames is empty and just DROP is
        // written.
        if (keyNames.isEmpty() || hadKey)
            statements.prepend(drop);
        // The new key goes last because it may name columns that the statements before it add or
        // rename.
        if (!keyNames.isEmpty())
            statements.append(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY(%2);").arg(path, keyNames.join(QStringLiteral(", "))));
    }
    return statements.join(QStringLiteral("\r\n\r\n"));
}

QStringList SnowflakeAlterTableLogic::creationQueryForTable(const QStringList& tablePath,
                                                            const QList<std::shared_ptr<SnowflakeColumnModel>>& columns,
                                                            const QList<std::shared_ptr<SnowflakeForeignKeyModel>>& foreignKeys,
                                                            const QList<std::shared_ptr<SnowflakeIndexModel>>& indexes) const
{
    const auto escaper = m_dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    // The key columns are counted before any definition is written, since the inline PRIMARY KEY
    // is allowed just when there is exactly one.
    QStringList keyNames;
    for (const auto& column : columns) {
        if (column && column->isPrimaryKey)
            keyNames.append(escaper->escapeObject(column->columnName));
    }
    QStringList definitions;
    for (const auto& column : columns) {
        if (!column)
            continue;
        QString definition = QStringLiteral("  %1 %2").arg(escaper->escapeObject(column->columnName), column->columnType.toUpper());
        // A size is added just to a type without its own: varchar with size 20 becomes
        // VARCHAR(20), while varchar(10) stays VARCHAR(10).
        if (column->columnSize.isValid() && !isQBNull(column->columnSize) && !column->columnType.contains(u'('))
            definition += QStringLiteral("(%1)").arg(column->columnSize.toLongLong());
        if (column->isAutoIncrement)
            definition += QStringLiteral(" AUTOINCREMENT");
        std::optional<QString> defaultText = SnowflakeColumnModel::stringForDefault(column->columnDefault, column->isNullable);
        // An auto-increment column gets no DEFAULT, and neither does one whose default is plain
        // NULL.
        if (!column->isAutoIncrement && defaultText && *defaultText != QLatin1String("NULL")) {
            QString text = *defaultText;
            // One outer pair of parentheses is removed, so (1) is written as DEFAULT 1. A call
            // such as UUID_STRING() doesn't start with a parenthesis and stays whole.
            if (text.startsWith(u'(') && text.endsWith(u')'))
                text = text.mid(1, text.size() - 2);
            definition += QStringLiteral(" DEFAULT ") + text;
        }
        if (!column->isNullable)
            definition += QStringLiteral(" NOT NULL");
        if (column->isPrimaryKey && keyNames.size() == 1)
            definition += QStringLiteral(" PRIMARY KEY");
        definitions.append(definition);
    }
    QStringList statements{QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n);").arg(path, definitions.join(QStringLiteral(",\r\n")))};
    // A key over several columns can't be written inline on one of them, so it follows as its own
    // statement once the table exists.
    if (keyNames.size() > 1)
        statements.append(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY(%2);").arg(path, keyNames.join(QStringLiteral(", "))));
    // Foreign keys and indexes come after CREATE TABLE because their statements refer to the table
    // by its path.
    for (const auto& key : foreignKeys) {
        if (key)
            statements.append(QStringLiteral("ALTER TABLE %1 %2").arg(path, SnowflakeAlterForeignKeysLogic::creationQueryForForeignKey(*key, m_dbc)));
    }
    for (const auto& index : indexes) {
        if (index)
            statements.append(index->creationQueryForTable(tablePath, m_dbc) + u';');
    }
    return statements;
}

QList<std::shared_ptr<SnowflakeColumnModel>> SnowflakeAlterTableLogic::loadColumns(const QStringList& tablePath,
                                                                                   const std::shared_ptr<MorrowDBC>& dbc,
                                                                                   QBError* error)
{
    QList<std::shared_ptr<SnowflakeColumnModel>> columns;
    QString queryText;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Emptying the list at the start keeps a repeated run of this block from leaving rows
            // of an earlier run in it.
            columns.clear();
            const std::optional<QString> query = SnowflakeScript::namedQuery(
                dbc, QStringLiteral("ColumnsForTable"),
                {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath)}}, blockError);
            if (!query)
                return;
            // Kept outside the block so that the error report below can show the query; it stays
            // empty if none could be built.
            queryText = *query;
            const auto rows = SnowflakeScript::run(*client, *query, blockError);
            // Values are read by position, so the query must give name, type, length, precision,
            // scale, nullable, primary key and default in this order.
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                // Names are compared without regard to case, and the first row for a name wins.
                const bool known = std::any_of(columns.cbegin(), columns.cend(), [&](const auto& column) {
                    return column->columnName.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (known)
                    continue;
                auto column = std::make_shared<SnowflakeColumnModel>();
                column->columnName = name;
                const QString type = rows->stringForColumnIndex(1).value_or(QString()).toLower();
                // Both types are set directly and not through updateColumnType, so a loaded column
                // doesn't count as having its type changed.
                column->rawColumnType = type;
                column->columnType = type;
                QVariant defaultValue = rows->objectForColumnIndex(7);
                if (defaultValue.metaType().id() == QMetaType::QString) {
                    QString text = defaultValue.toString().trimmed();
                    // Wrapping parentheses are removed layer by layer, so ((0)) becomes 0.
                    while (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')'))
                        text = text.mid(1, text.size() - 2);
                    defaultValue = text;
                }
                column->columnDefault = defaultValue;
                // A length is in characters; a type that names its own keeps it.
                const QVariant length = rows->objectForColumnIndex(2);
                // Type varchar with length 20 is shown as varchar(20), while rawColumnType stays
                // varchar.
                if (length.isValid() && !isQBNull(length) && !type.contains(u'('))
                    column->columnType = QStringLiteral("%1(%2)").arg(type, length.toString());
                column->isNullable = rows->boolForColumnIndex(5).toBool();
                column->isPrimaryKey = rows->boolForColumnIndex(6).toBool();
                column->precision = rows->objectForColumnIndex(3);
                column->scale = rows->objectForColumnIndex(4);
                column->maxLength = length;
                // Auto-increment is recognised from the default's text, in upper or lower case.
                // The flag then keeps that text out of the DEFAULT clause in queryForAddColumn and
                // creationQueryForTable.
                column->isAutoIncrement = defaultValue.toString().contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive)
                                       || defaultValue.toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
                columns.append(column);
            }
        },
        QStringLiteral("SnowflakeAlterColumnsLogic:loadColumns"), dbc, &runError);
    if (!runError.isNull()) {
        // The failure is reported on the connection under the designer's own error name, while the
        // caller gets the original error.
        dbc->reportSQLError(QBError(QStringLiteral("snowflake.tabledesigner.loadTable"), runError.code(), runError.userInfo()),
                            {{QStringLiteral("Query"), queryText}, {QStringLiteral("tablePath"), tablePath}});
        QBSetError(error, runError);
    }
    return columns;
}

QList<std::shared_ptr<SnowflakeIndexModel>> SnowflakeAlterTableLogic::loadIndexes(const QStringList& tablePath,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc,
                                                                                  QBError* error)
{
    QList<std::shared_ptr<SnowflakeIndexModel>> indexes;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            indexes.clear();
            const std::optional<QString> query = SnowflakeScript::namedQuery(
                dbc, QStringLiteral("List_IndexesForTable"),
                {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath)}}, blockError);
            if (!query)
                return;
            const auto rows = SnowflakeScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                const std::optional<QString> name = rows->stringForColumn(QStringLiteral("name"));
                // An index without a name is left out.
                if (!name || name->isEmpty())
                    continue;
                auto index = std::make_shared<SnowflakeIndexModel>();
                index->indexName = *name;
                const QString unique = rows->stringForColumn(QStringLiteral("is_unique")).value_or(QString());
                // Either Y or true counts as unique, in any case; a missing value means not
                // unique.
                index->isUnique = unique.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
                               || unique.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                // The service lists the columns as "[A, B]", quoted names as written.
                QString list = rows->stringForColumn(QStringLiteral("columns")).value_or(QString()).trimmed();
                if (list.startsWith(u'[') && list.endsWith(u']'))
                    list = list.mid(1, list.size() - 2);
                for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
                    QString column = part.trimmed();
                    // Unquoting removes the outer quotes and halves the doubled ones inside, so
                    // "My ""Col""" becomes My "Col". Unquoted names are kept as listed.
                    if (column.size() >= 2 && column.startsWith(u'"') && column.endsWith(u'"'))
                        column = column.mid(1, column.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    if (column.isEmpty())
                        continue;
                    auto entry = std::make_shared<SnowflakeIndexColumnEntry>();
                    entry->name = column;
                    // Positions start at 1 and are taken before the entry is appended, so skipped
                    // empty parts leave no gap.
                    entry->sequenceInIndex = index->columns.size() + 1;
                    index->columns.append(entry);
                }
                indexes.append(index);
            }
        },
        QStringLiteral("SnowflakeAlterIndexLogic:loadIndexes"), dbc, &runError);
    // Unlike in loadColumns, the error goes just to the caller and isn't reported on the
    // connection.
    if (!runError.isNull())
        QBSetError(error, runError);
    return indexes;
}

bool SnowflakeAlterTableLogic::tableContainsData(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                 const QString& queryIdentifier)
{
    // Stays false when the query can't be built or returns no row.
    bool populated = false;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> query = SnowflakeScript::namedQuery(
                dbc, QStringLiteral("General_IsTablePathPopulated"),
                {{QStringLiteral("ESCAPED_PATH"), MorrowQueryTemplateValue::objectPath(tablePath)}}, blockError);
            if (!query)
                return;
            const auto rows = SnowflakeScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError))
                populated = rows->boolForColumnIndex(0).toBool();
        },
        queryIdentifier, dbc, &error);
    // The caller gets no error object, so the log is the one place where a failure shows.
    if (!error.isNull())
        QBLog(QStringLiteral("Failed to determin if table contains data."));
    return populated;
}
