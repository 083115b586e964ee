// The writing half of SQLiteTableManager: CREATE texts, row copies and
// whole-database scripts.
#include "Schema/SQLiteTableManager.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLiteEscaper.h"
#include "Export/SQLiteExportModel.h"
#include "Grid/SQLiteRowLocator.h"
#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString crlf = QStringLiteral("\r\n");

// Works without a connection too: a null dbc, or one that has no escaper, falls back to the shared
// escaper, so scripts can be built for a table alone.
QString escapeName(const SQLiteTableManager::Dbc& dbc, const QString& name)
{
    if (dbc) {
        if (const auto escaper = dbc->escaper())
            return escaper->escapeObject(name);
    }
    return SQLiteDatabaseConnectionDetails::sharedEscaper()->escapeObject(name);
}


// Prepares a name to stand between single quotes, which the caller adds itself. For example
// o'brien becomes o''brien; undoubled, the quote would end the literal early.
QString stringLiteralName(const QString& name)
{
    QString doubled = name;
    doubled.replace(QStringLiteral("'"), QStringLiteral("''"));
    return doubled;
}

} // namespace

// Returns an empty list for a null table and otherwise a single statement. Both out lists may be
// null. Triggers are assigned, replacing what the list held, while indexes are appended to it. A
// view returns early and leaves the index list untouched. With isTempTable the text is a reduced
// copy: no AUTOINCREMENT, other clauses, generated columns, foreign keys, CHECKs or table-level
// PRIMARY KEY and UNIQUE clauses.
QStringList SQLiteTableManager::createTableQueryForTable(const Table& table, bool isTempTable,
                                                         QStringList* triggers, QStringList* indexes, const Dbc& dbc)
{
    if (!table)
        return {};
    if (table->isView()) {
        // A view is written from its stored text. The semicolon is added only where it is missing,
        // so a text that already ends in one does not get a second.
        QString text = table->origionalSQL().trimmed();
        if (!text.endsWith(u';'))
            text += u';';
        if (triggers)
            *triggers = table->queriesForTriggers();
        return {text};
    }

    QString text;
    // A virtual table has its module details in place of a column list, so none of the column and
    // constraint code applies. Its indexes and triggers are still collected further down.
    if (!table->virtualModDetails().isEmpty()) {
        text = QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 %2;\r\n\r\n")
                   .arg(table->nameForQuery(), table->virtualModDetails());
    } else {
        text = QStringLiteral("CREATE %1 IF NOT EXISTS %2 (").arg(QStringLiteral("TABLE"), table->nameForQuery());
        // A key of one column is written inline on that column, and a key of two or more becomes a
        // table-level clause after the columns. SQLite accepts AUTOINCREMENT only with the inline
        // form.
        const bool singleKey = table->primaryKeys().size() == 1;
        // Generated columns keep their place after the column they followed;
        // the temporary copy leaves them and every CHECK out.
        const auto generatedAfter = [&](const QString& column) {
            if (isTempTable)
                return;
            for (const auto& generated : table->generatedColumns()) {
                if (generated.afterColumn.compare(column, Qt::CaseInsensitive) == 0)
                    text += QStringLiteral("\r\n  %1,").arg(generated.definition);
            }
        };
        // An empty afterColumn stands for a generated column that comes before all stored ones, so
        // these are written before the loop starts.
        generatedAfter(QString());
        // Holds the lower-cased names whose followers are already written. It starts with the
        // empty name because the call above has dealt with that one; otherwise the closing loop
        // would write those columns a second time.
        QSet<QString> placed{QString()};
        for (const auto& column : table->columns()) {
            text += QStringLiteral("\r\n  %1").arg(escapeName(dbc, column->name()));
            if (!column->dataType().isEmpty()) {
                text += u' ' + column->dataType();
                if (!column->dataTypeLength().isEmpty())
                    text += QStringLiteral("(%1)").arg(column->dataTypeLength());
            }
            if (singleKey && column->isPrimaryKey())
                text += QStringLiteral(" PRIMARY KEY");
            if (column->isIndividuallyUnique())
                text += QStringLiteral(" UNIQUE");
            if (column->autoIncrement() && !isTempTable)
                text += QStringLiteral(" AUTOINCREMENT");
            if (!column->collation().isEmpty())
                text += u' ' + column->collation();
            if (!column->allowsNulls())
                text += QStringLiteral(" NOT NULL");
            if (!column->onConflict().isEmpty())
                text += QStringLiteral(" ON CONFLICT %1").arg(column->onConflict());
            // SQLite takes an expression as a default only in parentheses, and a plain literal is
            // valid there too, so one form serves both: 0 gives DEFAULT(0) and datetime('now')
            // gives DEFAULT(datetime('now')).
            if (!column->defaultValue().isEmpty())
                text += QStringLiteral(" DEFAULT(%1)").arg(column->defaultValue());
            if (!column->otherClauses().isEmpty() && !isTempTable)
                text += u' ' + column->otherClauses();
            // Each column and each later clause ends with its own comma, so any of the following
            // sections can be empty. The one left over at the end is cut before the closing
            // parenthesis.
            text += u',';
            const QString name = column->name().toLower();
            // Followers are written once per name, ignoring case. With columns a and b and a
            // generated g whose afterColumn is A, the order becomes a, g, b.
            if (!placed.contains(name)) {
                placed.insert(name);
                generatedAfter(name);
            }
        }
        if (!isTempTable) {
            // Those whose column is gone come last.
            for (const auto& generated : table->generatedColumns()) {
                if (!placed.contains(generated.afterColumn.toLower()))
                    text += QStringLiteral("\r\n  %1,").arg(generated.definition);
            }
            // Table constraints start here. SQLite requires them after the last column definition,
            // so the leftover generated columns have to be written before this point.
            for (const auto& key : table->foreignKeys())
                text += QStringLiteral("\r\n  %1,").arg(key->sql());
            // The counterpart of singleKey: for key columns a and b this adds one PRIMARY KEY(a,
            // b) clause, in the order of primaryKeys(). Two inline PRIMARY KEYs would be rejected
            // by SQLite.
            if (table->primaryKeys().size() >= 2) {
                QStringList names;
                for (const auto& column : table->primaryKeys())
                    names.append(escapeName(dbc, column->name()));
                text += QStringLiteral("\r\n  PRIMARY KEY(%1),").arg(names.join(QStringLiteral(", ")));
            }
            if (!table->uniqueColumns().isEmpty()) {
                QBLog(QStringLiteral("Raw table: %1").arg(table->origionalSQL()));
                QStringList clauses;
                for (const auto& group : table->uniqueColumns()) {
                    if (group.isEmpty())
                        continue;
                    // This group was already written as an inline UNIQUE on its column, so
                    // repeating it here would declare the same constraint twice.
                    if (group.size() == 1 && group.first().column && group.first().column->isIndividuallyUnique())
                        continue;
                    QStringList entries;
                    for (const auto& entry : group) {
                        if (!entry.column)
                            continue;
                        QString item = escapeName(dbc, entry.column->name());
                        // The sort order is optional and goes after the escaped name as it stands,
                        // as in UNIQUE (a DESC, b).
                        if (entry.sortOrder)
                            item += u' ' + *entry.sortOrder;
                        entries.append(item);
                    }
                    clauses.append(QStringLiteral("\r\n  UNIQUE (%1)").arg(entries.join(QStringLiteral(", "))));
                }
                if (!clauses.isEmpty())
                    text += clauses.join(u',') + u',';
            }
            for (const QString& check : table->checkConstraints())
                text += QStringLiteral("\r\n  %1,").arg(check);
        }
        // Removes the comma after the last entry, which SQLite would reject before the closing
        // parenthesis. If nothing was written, the text still ends in the opening parenthesis and
        // stays as it is.
        if (text.endsWith(u','))
            text.chop(1);
        text += QStringLiteral("\r\n)");
        if (table->withoutRowId())
            text += QStringLiteral(" WITHOUT ROWID");
        if (table->isStrict())
            text += QStringLiteral(" STRICT");
        text += QStringLiteral(";\r\n\r\n");
    }

    if (indexes) {
        for (const auto& index : table->indexes()) {
            // An index as it was read is written from its stored text, which
            // keeps key expressions and WHERE clauses the fields cannot hold.
            const QString stored = index->storedSQLIfUnchanged();
            if (!stored.isEmpty()) {
                indexes->append(SQLiteDefinitionText::indexOnTable(stored, table->name(),
                                                                   escapeName(dbc, table->name()))
                                + QStringLiteral(";\r\n"));
                continue;
            }
            // No usable stored text, so the index is put together from its fields. The column
            // order is kept because it is part of the index's meaning, and COLLATE has to precede
            // the sort mode: apart from quoting, an entry reads a COLLATE NOCASE DESC.
            QStringList columns;
            for (qsizetype i = 0; i < index->numberOfColumns(); ++i) {
                const auto column = index->columnAtIndex(i);
                QString item = escapeName(dbc, column->name());
                if (!column->collate().isEmpty())
                    item += QStringLiteral(" COLLATE %1").arg(column->collate());
                if (!column->sortMode().isEmpty())
                    item += u' ' + column->sortMode();
                columns.append(item);
            }
            indexes->append(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4);\r\n")
                                .arg(index->unique() ? QStringLiteral("UNIQUE ") : QString(),
                                     escapeName(dbc, index->indexName()), escapeName(dbc, table->name()),
                                     columns.join(QStringLiteral(", "))));
        }
    }
    if (triggers) {
        QStringList statements;
        for (const QString& trigger : table->queriesForTriggers())
            statements.append(SQLiteDefinitionText::triggerWithIfNotExists(trigger));
        *triggers = statements;
    }
    return {text};
}

// Joins the pieces into one script. Indexes and triggers follow the CREATE text because both need
// the table to exist when the script runs. Both lists are collected in any case and the flags only
// decide what is added. Line breaks around each piece are trimmed, so that exactly one blank line
// separates them. A null table gives an empty string.
QString SQLiteTableManager::createTableQueryForTable(const Table& table, bool includeTriggers, bool includeIndexes,
                                                     const Dbc& dbc)
{
    QStringList triggers;
    QStringList indexes;
    const QStringList statements = createTableQueryForTable(table, false, &triggers, &indexes, dbc);
    QStringList trimmed;
    for (const QString& statement : statements)
        trimmed.append(QBString::stringByTrimmingLineBreaks(statement));
    QString text = trimmed.join(crlf);
    if (includeIndexes) {
        for (const QString& index : indexes)
            text += QStringLiteral("\r\n\r\n%1").arg(QBString::stringByTrimmingLineBreaks(index));
    }
    if (includeTriggers) {
        for (const QString& trigger : triggers)
            text += QStringLiteral("\r\n\r\n%1").arg(QBString::stringByTrimmingLineBreaks(trigger));
    }
    return text;
}

// Builds the INSERT ... SELECT that fills a rebuilt table. The map is read in two ways: a null
// marker under a target column's name leaves that column out, and a string value names the target
// column that the stored column in the key turns into. With name mapped to title, title is filled
// from name. The target must not be null; a null source only means that no rowid is copied.
QString SQLiteTableManager::queryForCopyDataFromTableNamed(const QString& sourceName, const Table& target,
                                                           const QVariantMap& mappedColumns, const Table& source)
{
    QStringList targets;
    QStringList sources;
    // First, so that a copied INTEGER PRIMARY KEY, which is the rowid, has
    // the last word.
    if (const QString rowId = rowIdNameForCopy(source, target); !rowId.isEmpty()) {
        targets.append(rowId);
        sources.append(rowId);
    }
    for (const auto& column : target->columns()) {
        const QVariant mapped = mappedColumns.value(column->name());
        if (isQBNull(mapped)) {
            QBLog(
                QStringLiteral("Skipping column with key: %1").arg(column->nameForQuery()));
            continue;
        }
        // Names are added to both lists in step, since INSERT pairs them by position; a name added
        // to one list alone would shift values into the wrong columns.
        targets.append(column->nameForQuery());
        // The stored column that becomes this one, else its own name.
        QString source = column->nameForQuery();
        for (auto it = mappedColumns.cbegin(); it != mappedColumns.cend(); ++it) {
            if (isQBNull(it.value()))
                continue;
            // The type is tested first because toString() also converts numbers, and a value of 1
            // would then match a column named 1. The comparison is case-sensitive, and if several
            // keys map to this column, the first in key order wins.
            if (it.value().metaType().id() == QMetaType::QString && it.value().toString() == column->name()) {
                source = SQLiteTable::escapeTableNamed(it.key());
                break;
            }
        }
        sources.append(source);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
        .arg(target->nameForQuery(), targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
             SQLiteTable::escapeTableNamed(sourceName));
}

// The rowid is carried over only if both tables reach it by the same name, because
// queryForCopyDataFromTableNamed uses that one name on both sides. In other cases the empty result
// makes it leave the rowid out.
QString SQLiteTableManager::rowIdNameForCopy(const Table& source, const Table& target)
{
    if (!source || !target)
        return {};
    const QString name = SQLiteRowLocator::rowIdNameForTable(*source);
    return name == SQLiteRowLocator::rowIdNameForTable(*target) ? name : QString();
}

// Carries the AUTOINCREMENT counter over to a rebuilt table, so keys of deleted rows are not
// handed out again: if the source's seq is 41, the next generated key is at least 42. It has to
// run after the target is created and before rows are copied into it. The HAVING clause matters
// because max() yields one NULL row even when nothing matches; with it, a source without a counter
// inserts nothing.
QString SQLiteTableManager::queryForCarryingSequence(const QString& sourceName, const QString& targetName,
                                                     const Table& target)
{
    bool counts = false;
    for (const auto& column : target ? target->columns() : SQLiteTable::Columns())
        counts = counts || column->autoIncrement();
    // Without an AUTOINCREMENT column there is no counter to carry, and sqlite_sequence may not
    // even exist, so the empty string tells the caller there is nothing to run. A null target ends
    // here too.
    if (!counts)
        return {};
    // The new table made sqlite_sequence if it was missing; it has no row
    // yet, and the copy only ever raises the one it gets here.
    return QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT '%1', max(seq) FROM sqlite_sequence "
                          "WHERE name = '%2' HAVING count(*) > 0")
        .arg(stringLiteralName(targetName), stringLiteralName(sourceName));
}

// Works in two passes on one client: the first collects the CREATE texts, the second appends the
// rows of each table as INSERTs. Sorting by type puts tables before views, so a view comes after
// the tables it reads. Index and trigger definitions are not selected. After an error the script
// still holds what was collected until then, so the caller has to look at *error.
QString SQLiteTableManager::queryForDatabase(const Dbc& dbc, bool structureOnly, QBError* error)
{
    QList<SQLiteExportModel> models;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(
                // "_" is escaped: unescaped it matches any character and
                // leaves out tables such as sqlite1data.
                QStringLiteral("SELECT sql, type, name FROM sqlite_master WHERE type IN ('table') AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\' UNION ALL SELECT sql, type, name FROM sqlite_master WHERE "
                               "type IN ('view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name"),
                blockError);
            if (!cursor)
                return;
            while (cursor->next(blockError)) {
                SQLiteExportModel model;
                model.setTableName(cursor->stringForColumnIndex(2).value_or(QString()));
                // sqlite_master keeps statements without their closing semicolon, so it is added
                // here. Columns are read by position: 0 is sql, 1 is type and 2 is name.
                QString statement = QStringLiteral("%1;").arg(cursor->stringForColumnIndex(0).value_or(QString()));
                if (structureOnly)
                    statement += crlf;
                model.setExportStatements({statement});
                // Only tables get INSERTs. A view's rows come from its tables, and SQLite does not
                // accept inserts into a plain view.
                model.setAddContents(!structureOnly
                                     && cursor->stringForColumnIndex(1).value_or(QString()) == QStringLiteral("table"));
                models.append(model);
            }
            if (structureOnly)
                return;
            for (SQLiteExportModel& model : models) {
                if (!model.addContents())
                    continue;
                // SQLite accepts a single-quoted string where a name is expected, so literal
                // quoting is enough here and in the INSERT head below.
                const QString table = stringLiteralName(model.tableName());
                const auto rows = client->executeQuery(QStringLiteral("SELECT * FROM '%1'").arg(table), blockError);
                // A table whose rows cannot be selected keeps its CREATE text, and the loop goes
                // on with the next one.
                if (!rows)
                    continue;
                QString head;
                QStringList statements = model.exportStatements();
                while (rows->next(blockError)) {
                    // The column list is the same for all rows, so the head is built at the first
                    // row and reused. A table without rows adds no INSERT at all.
                    if (head.isNull()) {
                        QStringList names;
                        for (const QString& name : rows->columnNames())
                            names.append(QStringLiteral("'%1'").arg(stringLiteralName(name)));
                        head = QStringLiteral("INSERT INTO '%1' (%2) ").arg(table, names.join(u','));
                    }
                    QStringList values;
                    for (quint64 i = 0; i < rows->columnCount(); ++i)
                        values.append(prepareObjectForInsertStatement(rows->objectForColumnIndex(i)));
                    statements.append(QStringLiteral("%1 VALUES(%2);\r\n").arg(head, values.join(u',')));
                }
                model.setExportStatements(statements);
            }
        },
        QStringLiteral("SQLiteTableManager:queryForDatabase:structureOnly:error:"), dbc, error);

    QString script;
    for (const SQLiteExportModel& model : models)
        script += model.exportStatements().join(crlf) + QStringLiteral("\r\n\r\n");
    return script;
}

QString SQLiteTableManager::prepareObjectForInsertStatement(const QVariant& value)
{
    return SQLiteEscaper::prepareObjectForInsertStatement(value);
}

// Counts the NULLs in the stored data. False is also the answer for a null column, a column
// without a parent table and a failed query, whose error stays in a local variable; it therefore
// does not prove that the column has no NULLs.
bool SQLiteTableManager::doesTableColumnContainNulls(const std::shared_ptr<SQLiteTableColumn>& column, const Dbc& dbc)
{
    const auto table = column ? column->parentTable() : nullptr;
    if (!table)
        return false;
    bool containsNulls = false;
    QBError ignored;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL")
                                                         .arg(table->nameForQuery(), column->nameForQuery()),
                                                     blockError);
            if (cursor && cursor->next(blockError))
                containsNulls = cursor->numberForColumnIndex(0).toULongLong() != 0;
        },
        QStringLiteral("SQLiteTableManager:doesTableColumnContainNulls:inDatabase:"), dbc, &ignored);
    return containsNulls;
}

// Accepts any name, including an empty one; the argument is not looked at.
bool SQLiteTableManager::isColumnNameValid(const QString&)
{
    return true;
}
