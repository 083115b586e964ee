#include "Schema/SQLiteTableManager.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"
#include "Escaping/SQLiteRegex.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLTableProcessModel.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableTrigger.h"
#include <QBCore/Timing/MachTimer.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString className = QStringLiteral("SQLiteTableManager");

const SQLiteEscaper& escaper()
{
    return *SQLiteDatabaseConnectionDetails::sharedEscaper();
}

// SQLite's comments: "#" starts none, and block comments do not nest.
const SQLMetadataTokenizerOptionsPointer& commentOptions()
{
    static const SQLMetadataTokenizerOptionsPointer options = [] {
        auto made = std::make_shared<SQLMetadataTokenizerOptions>();
        made->setHashMarksAreComments(false);
        made->setAllowNestedMultilineComments(false);
        return made;
    }();
    return options;
}

bool boolValue(const QVariant& value)
{
    // Missing and NULL count as false and any nonzero integer as true, so a "pk" of 2, the second
    // column of a key, is true as well.
    if (!value.isValid() || isQBNull(value))
        return false;
    return value.toLongLong() != 0;
}

QString textOr(const QVariant& value, const QString& fallback)
{
    if (!value.isValid() || isQBNull(value))
        return fallback;
    return value.toString();
}

const QRegularExpression& indexEntriesExpression()
{
    // The first branch takes what stands between double quotes, the second what stands between
    // commas. "(name COLLATE NOCASE, id DESC)" gives "(name COLLATE NOCASE" and " id DESC)",
    // parentheses included.
    static const QRegularExpression expression(QStringLiteral("(?:(?<=\")([^\"]*)(?=\"))|(?<=,|^)([^,]*)(?=,|$)"),
                                               SQLiteRegex::regexOptions());
    return expression;
}

const QRegularExpression& indexColumnEntryExpression()
{
    // Group 2 is a name in brackets, group 3 a plain word, group 5 the whole COLLATE clause and
    // group 8 the direction. Each part may be empty, so the expression also matches at characters
    // it cannot use, such as a parenthesis.
    static const QRegularExpression expression(
        QStringLiteral("(\\[([\\w\\s]*)\\]|(\\w*))(\\s*(collate\\s*(\\w*))|\\s*((ASC|DESC))?)*"),
        SQLiteRegex::regexOptions());
    return expression;
}

// The collation and direction an index's CREATE text gives one key entry.
struct IndexEntryOptions {
    QString name;
    QString collation;
    QString direction;
};

QList<IndexEntryOptions> indexEntryOptions(const QString& indexSQL, const QString& tableName)
{
    QList<IndexEntryOptions> entries;
    // The column list starts at the first "(" after the table's name in the
    // ON clause, so a name that also occurs inside the list (a table "t" and
    // "COLLATE") cannot cut it short.
    const QRegularExpression createIndex(
        QStringLiteral("CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(.*?)\\s+ON\\s+[^(]*?%1[\\]\"'`]?\\s*(\\(.*)")
            .arg(QRegularExpression::escape(tableName)),
        SQLiteRegex::regexOptions());
    const QRegularExpressionMatch match = createIndex.match(indexSQL);
    // Without a match the caller gets no entries and adds the index's columns with neither
    // collation nor direction.
    if (!match.hasMatch())
        return entries;
    const QString columnList = match.captured(3);
    auto entryMatches = indexEntriesExpression().globalMatch(columnList);
    while (entryMatches.hasNext()) {
        const QString entry = entryMatches.next().captured(0).trimmed();
        if (entry.isEmpty())
            continue;
        IndexEntryOptions options;
        auto columnMatches = indexColumnEntryExpression().globalMatch(entry);
        while (columnMatches.hasNext()) {
            const QRegularExpressionMatch columnMatch = columnMatches.next();
            const QString name =
                columnMatch.capturedStart(2) >= 0 ? columnMatch.captured(2) : columnMatch.captured(3);
            // The opening parenthesis of the list yields an empty match before the name does, so
            // the first name that is not empty is taken. Later words of the entry do not replace
            // it.
            if (options.name.isEmpty() && !name.isEmpty())
                options.name = name;
            if (columnMatch.capturedStart(5) >= 0) {
                QString collation = columnMatch.captured(5);
                // Just the collation's name is kept, "NOCASE" for "COLLATE NOCASE", because
                // SQLiteTableIndex::columnDisplay() writes the keyword itself.
                collation.remove(QStringLiteral("COLLATE"), Qt::CaseInsensitive);
                options.collation = collation.trimmed();
            }
            if (columnMatch.capturedStart(8) >= 0)
                options.direction = columnMatch.captured(8);
        }
        entries.append(options);
    }
    return entries;
}

// What the catalogue's pragmas do not give: CHECK constraints and generated
// columns, kept as written so the CREATE text can write them back.
void keepUnreadClauses(SQLiteTable& table)
{
    const auto clauses = SQLiteDefinitionText::columnListClauses(table.origionalSQL());
    QList<SQLiteGeneratedColumn> generated;
    // The last ordinary column before a generated one, kept to record its place. For the order a,
    // g1, g2, b with g1 and g2 generated, both get "a"; a generated column at the very start gets
    // a null name.
    QString previous;
    for (const auto& definition : clauses.columns) {
        if (definition.generated) {
            // STORED counts only right after a closing parenthesis, as in "AS (a + b) STORED". A
            // column or type with that word in its name does not match there, and a definition
            // without it is taken as not stored.
            static const QRegularExpression storedWord(QStringLiteral("\\)\\s*STORED\\b"),
                                                       QRegularExpression::CaseInsensitiveOption);
            generated.append({definition.text, previous, definition.name, storedWord.match(definition.text).hasMatch()});
            continue;
        }
        previous = definition.name;
        if (definition.checks.isEmpty())
            continue;
        // Matched without regard to case, as SQLite treats column names. Several CHECK clauses of
        // one column are joined with blanks into a single text.
        for (const auto& column : table.columns()) {
            if (column->name().compare(definition.name, Qt::CaseInsensitive) == 0) {
                column->setOtherClauses(definition.checks.join(u' '));
                break;
            }
        }
    }
    table.setGeneratedColumns(generated);
    table.setCheckConstraints(clauses.checks);
}

// The pragma has no word on DEFERRABLE: it is taken from the key's clause
// in the stored text and written after the key's actions.
void keepDeferrableClauses(const SQLiteTable& table, const SQLiteTable::ForeignKeys& keys)
{
    if (table.origionalSQL().isEmpty())
        return;
    auto clauses = SQLiteDefinitionText::foreignKeyClauses(table.origionalSQL());
    for (const auto& key : keys) {
        for (qsizetype i = 0; i < clauses.size(); ++i) {
            if (!clauses[i].matches(key->localColumns(), key->targetTable(), key->targetColumns()))
                continue;
            // The extra data may already hold " ON DELETE CASCADE ON UPDATE NO ACTION"; the clause
            // goes behind it with one blank, in the order SQL expects.
            if (!clauses[i].deferrable.isEmpty())
                key->setExtraData(key->extraData() + u' ' + clauses[i].deferrable);
            // A clause is used up by the key it matched. Two keys with the same columns and target
            // thus each take their own clause, not both the first one.
            clauses.removeAt(i);
            break;
        }
    }
}

} // namespace

bool SQLiteTableManager::isBeginQuote(QChar c)
{
    // Differs from isEndQuote() in the bracket alone: "[" opens and "]" closes, while the other
    // three characters do both.
    return c == u'"' || c == u'\'' || c == u'`' || c == u'[';
}

bool SQLiteTableManager::isEndQuote(QChar c)
{
    return c == u'"' || c == u'\'' || c == u'`' || c == u']';
}

SQLiteTableManager::Tables
SQLiteTableManager::tablesForDatabase(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, Tables* systemTables,
                                      QBError* error)
{
    Tables tables;
    if (!dbc)
        return tables;
    bool hasSequence = false;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // "_" is a LIKE wildcard: escaped, so only names that really
            // begin with "sqlite_" are left out.
            const auto cursor = client->executeQuery(
                QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table','view') AND name NOT "
                               "LIKE 'sqlite\\_%' ESCAPE '\\' UNION ALL SELECT name, type, sql FROM sqlite_temp_master "
                               "WHERE type IN ('table','view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY 2 "
                               "ASC, 1 ASC"),
                blockError);
            if (!cursor || (blockError && *blockError))
                return;
            // The rows are all read before any table is processed, since processTable() runs
            // further queries on the same client.
            QList<SQLTableProcessModel> models;
            while (cursor->next(blockError)) {
                SQLTableProcessModel model;
                model.tableName = cursor->stringForColumnIndex(0).value_or(QString());
                model.tableType = cursor->stringForColumnIndex(1).value_or(QString());
                model.sql = cursor->stringForColumnIndex(2).value_or(QString());
                if (model.tableName.compare(QStringLiteral("sqlite_sequence"), Qt::CaseInsensitive) == 0) {
                    hasSequence = true;
                    continue;
                }
                models.append(model);
            }
            if (blockError && *blockError)
                return;
            for (SQLTableProcessModel& model : models) {
                const MachTimer timer;
                QBError tableError;
                const auto table = processTable(model, *client, &tableError);
                timer.logSlow(QStringLiteral("Table %1 took: %2.").arg(model.tableName, timer.prettyElapsedString()),
                              0.25);
                // The first table that cannot be built ends the load with its error. Tables
                // finished before it stay in the returned list, so a caller has to look at the
                // error and not at whether the list is empty.
                if (!table) {
                    QBLog(QStringLiteral("Failed to load a table. %1").arg(tableError.localizedDescription()));
                    QBSetError(blockError, tableError);
                    return;
                }
                tables.append(table);
            }
            // A second pass, run once every table has been built. A failure here leaves the tables
            // in the list, the later ones without keys and triggers.
            for (const auto& table : tables) {
                QBError keyError;
                const auto keys = loadForeignKeysForTable(table, *client, &keyError);
                // An empty list is a valid answer for a table without foreign keys; a missing
                // optional is the failure.
                if (!keys || keyError) {
                    QBSetError(blockError, keyError);
                    return;
                }
                table->setForeignKeys(*keys);
                QBError triggerError;
                if (!loadTriggersForTable(table, *client, &triggerError)) {
                    QBSetError(blockError, triggerError);
                    return;
                }
            }
            // The list query leaves out names that begin with "sqlite_", so this table is asked
            // for by itself. SQLite creates it along with the first AUTOINCREMENT table, hence
            // many databases have none. A failing probe is not reported to the caller and leaves
            // the flag as it was.
            QBError probeError;
            const auto probe = client->executeQuery(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"),
                &probeError);
            if (probe && !probeError && probe->next(&probeError))
                hasSequence = true;
        },
        className + QStringLiteral(":tablesForDatabase:systemTables:error:"), dbc, error);
    // Loaded only on request and with a pool call of its own, after the first one because it needs
    // hasSequence.
    if (systemTables)
        *systemTables = loadSystemTables(dbc, hasSequence);
    return tables;
}

SQLiteTableManager::Tables SQLiteTableManager::loadSystemTables(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                                bool hasSequence)
{
    Tables tables;
    if (!dbc)
        return tables;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
            SQLTableProcessModel master;
            master.tableName = QStringLiteral("sqlite_master");
            master.tableType = QStringLiteral("table");
            master.sql = QStringLiteral(
                "CREATE TABLE sqlite_master (type TEXT,name TEXT,tbl_name TEXT,rootpage INTEGER,sql TEXT);");
            QBError masterError;
            // Each system table has its own error: one that fails is left out, and the next is
            // still tried.
            if (const auto table = processTable(master, *client, &masterError); table && !masterError)
                tables.append(table);
            if (!hasSequence)
                return;
            SQLTableProcessModel sequence;
            sequence.tableName = QStringLiteral("sqlite_sequence");
            sequence.tableType = QStringLiteral("table");
            sequence.sql = QStringLiteral("CREATE TABLE sqlite_sequence(name,seq);");
            QBError sequenceError;
            if (const auto table = processTable(sequence, *client, &sequenceError); table && !sequenceError)
                tables.append(table);
        },
        className + QStringLiteral(":loadSystemTables:hasSequence:"), dbc, &runError);
    return tables;
}

bool SQLiteTableManager::tableExists(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                     const QString& tableName, bool* exists, QBError* error)
{
    // Set before anything can fail, so the caller's variable has a defined value on every path.
    // The return value tells whether the lookup ran, *exists whether a table was found; false from
    // the function does not mean the table is absent.
    if (exists)
        *exists = false;
    if (!dbc) {
        QBSetError(error, QBError(QBApplicationIdentifier, 0,
                                  {{QBLocalizedDescriptionKey, QStringLiteral("No connection details.")}}));
        return false;
    }
    bool found = false;
    QBError runError;
    const bool ran = MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The name is bound, not pasted into the text, and compared without case, as SQLite
            // does for table names: "Orders" finds "orders". Views are not counted, so a view of
            // that name leaves the answer at false.
            const auto cursor = client->executeQuery(
                QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name = :tableName COLLATE NOCASE"),
                {{QStringLiteral("tableName"), tableName}}, blockError);
            if (!cursor || (blockError && *blockError))
                return;
            found = cursor->next(blockError);
        },
        className + QStringLiteral(":tableExists:"), dbc, &runError);
    if (!ran || runError) {
        // A run that failed without saying why gets a general error, so a false return comes with
        // an error for a caller that passed a place for it.
        if (!runError)
            runError = QBError(QBApplicationIdentifier, 0,
                               {{QBLocalizedDescriptionKey, QStringLiteral("The table could not be looked up.")}});
        QBSetError(error, runError);
        return false;
    }
    if (exists)
        *exists = found;
    return true;
}

std::shared_ptr<SQLiteTable> SQLiteTableManager::loadTable(const QStringList& objectPath, MorrowDatabaseClient& client,
                                                           QBError* error)
{
    if (objectPath.isEmpty())
        return nullptr;
    QBError localError;
    // Just the last part of the path is used, as the table name, and it must match in case, unlike
    // in tableExists(). Both the main and the temporary catalogue are searched.
    const auto cursor = client.executeQuery(
        QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table','view') AND name = "
                       ":targetTable UNION ALL SELECT name, type, sql FROM sqlite_temp_master WHERE type IN "
                       "('table','view') AND name = :targetTable ORDER BY 2 ASC, 1 ASC"),
        {{QStringLiteral("targetTable"), objectPath.last()}}, &localError);
    if (!cursor || localError) {
        QBSetError(error, localError);
        return nullptr;
    }
    std::optional<SQLTableProcessModel> model;
    // The last row wins. Rows are sorted by type, so with a table in one catalogue and a view of
    // the same name in the other, "table" comes first and the view is the one loaded.
    while (cursor->next(&localError)) {
        SQLTableProcessModel row;
        row.tableName = cursor->stringForColumnIndex(0).value_or(QString());
        row.tableType = cursor->stringForColumnIndex(1).value_or(QString());
        row.sql = cursor->stringForColumnIndex(2).value_or(QString());
        model = row;
    }
    if (localError) {
        QBSetError(error, localError);
        return nullptr;
    }
    // A null result with no error set means that no such table or view exists; with an error it
    // means that loading failed.
    if (!model)
        return nullptr;
    const auto table = processTable(*model, client, &localError);
    if (!table || localError) {
        QBSetError(error, localError);
        return nullptr;
    }
    const auto keys = loadForeignKeysForTable(table, client, &localError);
    if (!keys || localError) {
        QBSetError(error, localError);
        return nullptr;
    }
    // Keys and triggers follow the table in the same order as in tablesForDatabase(). Here a
    // failure returns nothing at all, not a table with parts of it absent.
    table->setForeignKeys(*keys);
    if (!loadTriggersForTable(table, client, &localError)) {
        QBSetError(error, localError);
        return nullptr;
    }
    return table;
}

bool SQLiteTableManager::populateSQLiteTableProcessModel(SQLTableProcessModel& model, MorrowDatabaseClient& client,
                                                         QBError* error)
{
    const QString escapedTable = escaper().escapeObjectPath({model.tableName});

    QList<SQLiteTableColumnProcessModel> columns;
    {
        QBError columnError;
        const QString query = QStringLiteral("PRAGMA table_info(%1)").arg(escapedTable);
        const auto cursor = client.executeQuery(query, &columnError);
        // Each step has its own error. A failure is logged and handed to the caller, the following
        // steps still run, and the function returns true with whatever was read.
        while (cursor && !columnError && cursor->next(&columnError)) {
            SQLiteTableColumnProcessModel column;
            column.name = cursor->stringForColumnIndex(1).value_or(QString());
            // As declared: a rebuild writes the type back as the user spelled it.
            const QVariant type = cursor->objectForColumnIndex(2);
            column.type = (!type.isValid() || isQBNull(type)) ? QBNull() : QVariant(type.toString());
            // SQLite gives the default as the text of its expression, so a string arrives with its
            // quotes. NULL here means the column has no DEFAULT clause.
            const QVariant defaultValue = cursor->objectForColumnIndex(4);
            column.defaultValue =
                (!defaultValue.isValid() || isQBNull(defaultValue)) ? QBNull() : QVariant(defaultValue.toString());
            const QVariant pk = cursor->objectForColumn(QStringLiteral("pk"));
            column.pk = boolValue(pk);
            column.pkOrder = column.pk ? int(pk.toLongLong()) : 0;
            column.notNull = boolValue(cursor->objectForColumn(QStringLiteral("notnull")));
            columns.append(column);
        }
        if (columnError) {
            QBLog(QStringLiteral("Had error running `PRAGMA table_info`: %1. Query was: %2")
                      .arg(columnError.localizedDescription(), query));
            QBSetError(error, columnError);
        }
    }

    QList<SQLiteTableIndexProcessModel> indexes;
    {
        QBError indexError;
        const QString query = QStringLiteral("PRAGMA index_list(%1)").arg(escapedTable);
        const auto cursor = client.executeQuery(query, &indexError);
        while (cursor && !indexError && cursor->next(&indexError)) {
            const QString name = cursor->stringForColumn(QStringLiteral("name")).value_or(QString());
            SQLiteTableIndexProcessModel index;
            index.indexName = name;
            index.unique = boolValue(cursor->objectForColumn(QStringLiteral("unique")));
            index.origin = cursor->stringForColumn(QStringLiteral("origin")).value_or(QStringLiteral("c"));
            // A constraint's index has a name of SQLite's, whatever origin says.
            if (name.startsWith(QStringLiteral("sqlite_autoindex_")) && index.origin == QLatin1String("c"))
                index.origin = QStringLiteral("u");
            index.partial = boolValue(cursor->objectForColumn(QStringLiteral("partial")));
            // Collected first and completed in a loop of its own, so the queries for each index do
            // not run while this cursor is being read.
            indexes.append(index);
        }
        if (indexError) {
            QBLog(QStringLiteral("Had error running `PRAGMA index_list`: %1. Query was: %2")
                      .arg(indexError.localizedDescription(), query));
            QBSetError(error, indexError);
        }
    }

    for (SQLiteTableIndexProcessModel& index : indexes) {
        // By exact name: a name that is part of another index's text must not
        // pick up that index's columns.
        QBError sqlError;
        const QString sqlQuery = QStringLiteral(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = :indexName UNION ALL SELECT sql FROM "
            "sqlite_temp_master WHERE type = 'index' AND name = :indexName");
        // For the index of a constraint SQLite stores NULL as the text, so indexSQL stays empty
        // there.
        const auto sqlCursor = client.executeQuery(sqlQuery, {{QStringLiteral("indexName"), index.indexName}}, &sqlError);
        while (sqlCursor && !sqlError && sqlCursor->next(&sqlError))
            index.indexSQL = sqlCursor->stringForColumnIndex(0).value_or(QString());
        if (sqlError) {
            QBLog(QStringLiteral("Had error getting indexSQL: %1. Query was: %2")
                      .arg(sqlError.localizedDescription(), sqlQuery));
            QBSetError(error, sqlError);
        }

        QBError infoError;
        const QString infoQuery = QStringLiteral("PRAGMA index_info(%1)").arg(escaper().escapeObject(index.indexName));
        const auto infoCursor = client.executeQuery(infoQuery, &infoError);
        while (infoCursor && !infoError && infoCursor->next(&infoError)) {
            const QString name = infoCursor->stringForColumn(QStringLiteral("name")).value_or(QString());
            if (!name.isEmpty())
                index.columnNames.append(name);
        }
        if (infoError) {
            QBLog(QStringLiteral("Had error running `PRAGMA index_info`: %1. Query was: %2")
                      .arg(infoError.localizedDescription(), infoQuery));
            QBSetError(error, infoError);
        }
    }

    model.columnModels = columns;
    model.indexModels = indexes;
    return true;
}

std::shared_ptr<SQLiteTable> SQLiteTableManager::processTable(SQLTableProcessModel& model, MorrowDatabaseClient& client,
                                                              QBError* error)
{
    // Catalogue failures are logged there; the table is built from what was read.
    QBError catalogueError;
    populateSQLiteTableProcessModel(model, client, &catalogueError);

    auto table = std::make_shared<SQLiteTable>();
    table->setName(model.tableName);
    table->setIsView(model.tableType == QStringLiteral("view"));
    table->setRowCount(0);
    table->setOrigionalSQL(model.sql);

    const QString& createText = table->origionalSQL();
    // Used where a word inside a comment could pass for a clause. The tokenizer below gets the
    // full text instead, along with the same comment options.
    const QString commentFree = SQLHighlighter::removeCommentsFromString(createText, commentOptions());

    const QRegularExpressionMatch virtualMatch = SQLiteRegex::tableVirtualModRegex().match(createText);
    // The group's position is negative when the expression matched without it. A table with these
    // details set is later passed over by keepUnreadClauses().
    if (virtualMatch.hasMatch() && virtualMatch.capturedStart(2) >= 0) {
        table->setVirtualModDetails(virtualMatch.captured(2));
        QBLog(QStringLiteral("We have a match: %1").arg(virtualMatch.captured(2)));
    }
    table->setWithoutRowId(SQLiteRegex::withoutRowIdRegex().match(createText).hasMatch());

    QString searchText = commentFree;
    // Cuts the text after the first occurrence of the table name, so the name is not mistaken for
    // a column by the searches that follow. For a table "code" with a column "code", " (code TEXT
    // UNIQUE)" is left. If the name does not occur in this spelling, the whole text is searched.
    if (!model.tableName.isEmpty()) {
        const qsizetype at = searchText.indexOf(model.tableName, 0, Qt::CaseSensitive);
        if (at >= 0)
            searchText = searchText.mid(at + model.tableName.size());
    }

    const MachTimer columnTimer;
    // Filled in two steps: processColumns() adds a group for each column with its own UNIQUE, and
    // the search further down adds the groups of table constraints.
    QList<SQLiteUniqueColumnGroup> uniqueColumns;
    SQLiteTable::Columns columns;
    QList<std::pair<int, std::shared_ptr<SQLiteTableColumn>>> keyed;
    for (const SQLiteTableColumnProcessModel& columnModel : model.columnModels) {
        QBError columnError;
        const auto column = processColumns(columnModel, table, &columnError, searchText, uniqueColumns);
        // A column that cannot be processed gives up the whole table. A table without it could be
        // written back with the column gone.
        if (!column) {
            QBLog(QStringLiteral("Failed to process column with error: %1").arg(columnError.localizedDescription()));
            QBSetError(error, columnError);
            return nullptr;
        }
        columns.append(column);
        if (column->isPrimaryKey())
            keyed.append({columnModel.pkOrder, column});
    }
    // Key order, as the pragma numbers the key's columns.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // For columns a, b and PRIMARY KEY (b, a), the pairs (2, a) and (1, b) are sorted to b, a. The
    // column list itself keeps the table's order.
    SQLiteTable::Columns primaryKeys;
    for (const auto& entry : keyed)
        primaryKeys.append(entry.second);

    // ON CONFLICT and STRICT, from the tokens of the CREATE text. Only a word
    // right after the opening parenthesis or a comma of the column list
    // (depth 1) starts a column, so "decimal(10, 2)" names none. The same
    // pass notes COLLATE and AUTOINCREMENT of each column definition: unlike
    // the expression below it takes quoted names with blanks and passes over
    // a COLLATE inside a CHECK, so its answer wins for the columns it saw.
    QHash<QString, QString> tokenCollations;
    QSet<QString> tokenAutoIncrements;
    QSet<QString> tokenColumns;
    {
        // Comma and parentheses are passed in so that they arrive as tokens of their own; the
        // depth count and the column starts depend on them.
        SQLStatementTokenizer tokenizer(createText, commentOptions(), QStringLiteral(",()"));
        QString previous;
        QString currentColumn;
        bool haveColumn = false;
        int depth = 0;
        int previousDepth = 0;
        tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
            const QBRange range = token->range();
            const QString text = createText.mid(qsizetype(range.location), qsizetype(range.length));
            // In "t (a decimal(10, 2), b text)", "a" follows a parenthesis at depth 1 and "b" a
            // comma at depth 1. Both "10" and "2" follow theirs at depth 2 and start nothing.
            // haveColumn lets the opening parenthesis count once.
            if ((previous == QStringLiteral("(") && previousDepth == 1 && !haveColumn) ||
                (previous == QStringLiteral(",") && previousDepth == 1)) {
                currentColumn = escaper().unescapeObject(text);
                haveColumn = true;
                tokenColumns.insert(currentColumn);
            }
            // The token after CONFLICT is the action: "ON CONFLICT REPLACE" stores "REPLACE" for
            // the current column.
            if (previous.compare(QStringLiteral("CONFLICT"), Qt::CaseInsensitive) == 0) {
                for (const auto& column : columns) {
                    if (column->name() == currentColumn) {
                        column->setOnConflict(text);
                        break;
                    }
                }
            }
            if (haveColumn && depth == 1) {
                // The first COLLATE of a definition counts. It is stored with its keyword,
                // "COLLATE NOCASE", while an index column holds the bare name.
                if (previous.compare(QStringLiteral("COLLATE"), Qt::CaseInsensitive) == 0 &&
                    !tokenCollations.contains(currentColumn))
                    tokenCollations.insert(currentColumn, QStringLiteral("COLLATE %1").arg(text));
                if (text.compare(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive) == 0)
                    tokenAutoIncrements.insert(currentColumn);
            }
            // Table options follow the closing parenthesis of the column list, at depth 0. A
            // column named strict stands at depth 1 and does not set the flag.
            if (text.compare(QStringLiteral("STRICT"), Qt::CaseInsensitive) == 0 && depth == 0)
                table->setIsStrict(true);
            // The depth changes after the checks above, so a parenthesis itself is judged at the
            // outer depth, and the next token finds the new depth in previousDepth. A surplus
            // closing parenthesis cannot take the count below 0.
            if (text == QStringLiteral("("))
                ++depth;
            else if (text == QStringLiteral(")"))
                depth = std::max(0, depth - 1);
            previous = text;
            previousDepth = depth;
        });
    }
    columnTimer.logSlow(QStringLiteral("Column load took: %1.").arg(columnTimer.prettyElapsedString()), 0.1);

    // Must run before the loop below, which replaces its collations with those from the tokens.
    processUniqueAndAutoIncrement(columns, searchText);
    for (const auto& column : columns) {
        // A column seen by the tokenizer without COLLATE gets a null collation, which clears a
        // wrong one from the expression. AUTOINCREMENT is only ever added here, so a flag set by
        // the expression remains.
        if (tokenColumns.contains(column->name()))
            column->setCollation(tokenCollations.value(column->name()));
        if (tokenAutoIncrements.contains(column->name()))
            column->setAutoIncrement(true);
    }

    // Over the comment-free text: a constraint in a comment is none.
    auto matches = SQLiteRegex::uniqueColumnRegex().globalMatch(commentFree);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        SQLiteUniqueColumnGroup group;
        // "a, \"b\" DESC" becomes a group of a with no direction and b with DESC. A direction is
        // left unset when none is written, which is not the same as ASC.
        for (const QString& part : match.captured(1).split(u',')) {
            QString item = part.trimmed();
            std::optional<QString> sortOrder;
            const QString lower = item.toLower();
            if (lower.endsWith(QStringLiteral(" asc"))) {
                // The lengths are those of " asc" and " desc", blank included. The direction has
                // to go before the quotes are looked at: with it, the entry would end in a letter
                // and keep its quotes.
                item.chop(4);
                sortOrder = QStringLiteral("ASC");
            } else if (lower.endsWith(QStringLiteral(" desc"))) {
                item.chop(5);
                sortOrder = QStringLiteral("DESC");
            }
            item = item.trimmed();
            if (item.size() >= 2 && isBeginQuote(item.front()) && isEndQuote(item.back()))
                item = item.mid(1, item.size() - 2);
            // The constraint may spell a column in another case than its definition, so the
            // comparison ignores case. A part that names no column adds nothing to the group.
            for (const auto& column : columns) {
                if (column->name().compare(item, Qt::CaseInsensitive) == 0)
                    group.append({column, sortOrder});
            }
        }
        // A group naming no column of the table (an expression) would be
        // written back as "UNIQUE ()".
        if (!group.isEmpty())
            uniqueColumns.append(group);
    }

    // The columns have to be in the table before keepUnreadClauses(), which looks them up there to
    // attach their CHECK clauses. Views and virtual tables are left out, as their text has no
    // ordinary column definitions.
    table->setColumns(columns);
    table->setPrimaryKeys(primaryKeys);
    table->setUniqueColumns(uniqueColumns);
    if (!table->isView() && table->virtualModDetails().isEmpty())
        keepUnreadClauses(*table);

    SQLiteTable::Indexes indexes;
    QList<SQLiteConstraintIndex> constraintIndexes;
    for (const SQLiteTableIndexProcessModel& indexModel : model.indexModels) {
        // An index made for a PRIMARY KEY or UNIQUE constraint comes with the table and has no
        // CREATE INDEX of its own. It is listed apart, so the table's indexes are those that a
        // statement created.
        if (indexModel.origin != QLatin1String("c")) {
            constraintIndexes.append({indexModel.indexName, indexModel.columnNames, indexModel.origin == QLatin1String("pk")});
            continue;
        }
        auto index = std::make_shared<SQLiteTableIndex>();
        index->setIndexName(indexModel.indexName);
        index->setUnique(indexModel.unique);
        index->setTable(table);
        QList<IndexEntryOptions> entries;
        if (indexModel.indexSQL.isEmpty())
            QBLog(QStringLiteral("Should not happen."));
        else
            entries = indexEntryOptions(indexModel.indexSQL, model.tableName);
        for (qsizetype position = 0; position < indexModel.columnNames.size(); ++position) {
            const QString& name = indexModel.columnNames.at(position);
            std::shared_ptr<SQLiteTableColumn> column;
            for (const auto& candidate : columns) {
                if (candidate->name() == name) {
                    column = candidate;
                    break;
                }
            }
            // A name that is no column of the table is skipped; addColumn() would otherwise store
            // an index column with an empty name.
            if (!column)
                continue;
            // Paired by name; by position where the text's entry is not a
            // plain name (quoted names with blanks).
            const IndexEntryOptions* options = nullptr;
            // For "(b DESC, a)" column b finds the entry with DESC and a the one without options.
            // The pointer refers into entries, so that list must not change before addColumn() has
            // used it.
            for (const auto& entry : entries) {
                if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
                    options = &entry;
                    break;
                }
            }
            if (!options && position < entries.size())
                options = &entries.at(position);
            index->addColumn(column, options ? options->direction : QString(),
                             options ? options->collation : QString());
        }
        // Comes after the name, the unique flag and the columns, since setStoredSQL() takes its
        // snapshot of them. The partial flag is not part of the snapshot and can be set
        // afterwards.
        if (!indexModel.indexSQL.isEmpty())
            index->setStoredSQL(indexModel.indexSQL);
        index->setPartial(indexModel.partial);
        indexes.append(index);
    }
    table->setIndexes(indexes);
    table->setConstraintIndexes(constraintIndexes);
    return table;
}

std::shared_ptr<SQLiteTableColumn>
SQLiteTableManager::processColumns(const SQLiteTableColumnProcessModel& columnModel,
                                   const std::shared_ptr<SQLiteTable>& table, QBError* error,
                                   const QString& regexTarget, QList<SQLiteUniqueColumnGroup>& uniqueColumns)
{
    auto column = std::make_shared<SQLiteTableColumn>();
    column->setName(columnModel.name);
    if (columnModel.defaultValue.isValid() && !isQBNull(columnModel.defaultValue))
        column->setDefaultValue(columnModel.defaultValue.toString());
    column->setParentTable(table);
    const QString declared =
        (!columnModel.type.isValid() || isQBNull(columnModel.type)) ? QString() : columnModel.type.toString();
    // SQLite allows a column without a type. Type and length then stay null, and the column is
    // accepted without a call to getDataType(), whose failure would cost the whole table.
    if (!declared.isEmpty()) {
        QString dataType;
        QString size;
        if (!getDataType(&dataType, &size, declared, error)) {
            QBLog(QStringLiteral("Failed to get column data type and length"));
            return nullptr;
        }
        column->setDataType(dataType);
        column->setDataTypeLength(size);
    }
    column->setIsPrimaryKey(columnModel.pk);
    // Holds what the declaration says. A key column without NOT NULL is thus set to allow nulls,
    // and SQLiteTableColumn::canHoldNull() works out whether it really can.
    column->setAllowsNulls(!columnModel.notNull);
    processUniqueColumns(column, table, error, regexTarget, uniqueColumns);
    return column;
}

bool SQLiteTableManager::getDataType(QString* dataType, QString* size, const QString& declaredType, QBError* error)
{
    const QRegularExpressionMatch match = SQLiteRegex::dataTypeLengthRegex().match(declaredType);
    if (!match.hasMatch()) {
        QBSetError(error, QBError(QStringLiteral("SQLiteParse"), 200,
                                  {{QBLocalizedDescriptionKey,
                                    QStringLiteral("Invalid column data for column: %1").arg(declaredType)}}));
        return false;
    }
    if (dataType)
        *dataType = match.captured(1).trimmed();
    // The third group takes part in the match only when a length is written. Otherwise the size is
    // set to a null text, and SQLiteTableColumn::detailsText() adds no parentheses.
    if (size)
        *size = match.capturedStart(3) >= 0 ? match.captured(3).trimmed() : QString();
    return true;
}

bool SQLiteTableManager::processUniqueColumns(const std::shared_ptr<SQLiteTableColumn>& column,
                                              const std::shared_ptr<SQLiteTable>&, QBError*,
                                              const QString& regexTarget,
                                              QList<SQLiteUniqueColumnGroup>& uniqueColumns)
{
    // The closing quote characters count after the name too, so [code] and
    // `code` are found as well as "code".
    const QRegularExpression expression(
        QStringLiteral("[\\s\\[\\(\\'\"`]%1[\\s\\[\\]\\(\\'\"`][^,]+UNIQUE").arg(QRegularExpression::escape(column->name())),
        SQLiteRegex::regexOptions());
    // In "(a INT, b INT UNIQUE)" b matches and a does not, because the expression cannot cross the
    // comma between them. A column that is not unique is no error, so the result is true either
    // way.
    if (!expression.match(regexTarget).hasMatch())
        return true;
    QBLog(QStringLiteral("Column %1 is unique.").arg(column->name()));
    column->setIsIndividuallyUnique(true);
    // The column's own UNIQUE becomes a group of one with no direction, the same form in which
    // table constraints are kept.
    uniqueColumns.append({{column, std::nullopt}});
    return true;
}

bool SQLiteTableManager::processUniqueAndAutoIncrement(const SQLiteTable::Columns& columns, const QString& sqlRegexTarget)
{
    QString target = sqlRegexTarget;
    // Works on a copy. "id INTEGER PRIMARY KEY AUTOINCREMENT" becomes "id INTEGER  AUTOINCREMENT",
    // which brings the clause up to the type. Both removals match upper case alone.
    target.remove(QStringLiteral("PRIMARY KEY"));
    target.remove(QStringLiteral("NOT NULL"));
    auto matches = SQLiteRegex::uniqueOrAutoIncrementRegex().globalMatch(target);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart(1) < 0)
            continue;
        const QString name = match.captured(1);
        std::shared_ptr<SQLiteTableColumn> column;
        for (const auto& candidate : columns) {
            if (candidate->name().compare(name, Qt::CaseInsensitive) == 0) {
                column = candidate;
                break;
            }
        }
        if (!column || match.capturedStart(2) < 0)
            continue;
        const QString clause = match.captured(2).trimmed();
        // The expression finds two kinds of clause. One with AUTOINCREMENT sets the flag; any
        // other is taken whole as the collation, which processTable() may replace by what the
        // tokens gave.
        if (clause.contains(QStringLiteral("autoincrement"), Qt::CaseInsensitive))
            column->setAutoIncrement(true);
        else
            column->setCollation(clause);
    }
    return true;
}

std::optional<SQLiteTable::ForeignKeys>
SQLiteTableManager::loadForeignKeysForTable(const std::shared_ptr<SQLiteTable>& table, MorrowDatabaseClient& client,
                                            QBError* error)
{
    QBError localError;
    const auto cursor = client.executeQuery(
        QStringLiteral("PRAGMA foreign_key_list(%1)").arg(escaper().escapeObjectPath({table->name()})), &localError);
    if (!cursor || localError) {
        QBSetError(error, localError);
        return std::nullopt;
    }
    // Not every result has this column, so its presence is checked once and the value is false
    // without it. The clause written back comes from the CREATE text, through
    // keepDeferrableClauses().
    const bool hasDeferred = cursor->columnNames().contains(QStringLiteral("deferred"));
    QList<QVariantMap> lookup;
    while (cursor->next(&localError)) {
        QVariantMap row;
        row.insert(QStringLiteral("id"), cursor->objectForColumn(QStringLiteral("id")).toLongLong());
        row.insert(QStringLiteral("seq"), cursor->objectForColumn(QStringLiteral("seq")).toLongLong());
        row.insert(QStringLiteral("table"), textOr(cursor->objectForColumn(QStringLiteral("table")), QString()));
        row.insert(QStringLiteral("from"), textOr(cursor->objectForColumn(QStringLiteral("from")), QString()));
        row.insert(QStringLiteral("to"), textOr(cursor->objectForColumn(QStringLiteral("to")), QString()));
        row.insert(QStringLiteral("on_delete"),
                   textOr(cursor->objectForColumn(QStringLiteral("on_delete")), QStringLiteral("NO ACTION")));
        row.insert(QStringLiteral("on_update"),
                   textOr(cursor->objectForColumn(QStringLiteral("on_update")), QStringLiteral("NO ACTION")));
        row.insert(QStringLiteral("match"), textOr(cursor->objectForColumn(QStringLiteral("match")), QStringLiteral("NONE")));
        row.insert(QStringLiteral("deferred"),
                   hasDeferred ? boolValue(cursor->objectForColumn(QStringLiteral("deferred"))) : false);
        lookup.append(row);
    }
    if (localError) {
        QBSetError(error, localError);
        return std::nullopt;
    }
    const auto keys = SQLiteTableForeignKey::foreignKeysForTable(table, lookup, error);
    keepDeferrableClauses(*table, keys);
    return keys;
}

bool SQLiteTableManager::loadTriggersForTable(const std::shared_ptr<SQLiteTable>& table, MorrowDatabaseClient& client,
                                              QBError* error)
{
    QBError localError;
    const auto cursor = client.executeQuery(
        QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type IN ('trigger') AND tbl_name = :targetTable COLLATE NOCASE"),
        {{QStringLiteral("targetTable"), table->name()}}, &localError);
    if (!cursor || localError) {
        QBSetError(error, localError);
        return false;
    }
    const auto triggers = SQLiteTableTrigger::triggersFromResultSet(*cursor, &localError);
    if (localError) {
        QBSetError(error, localError);
        return false;
    }
    // Reached only after a complete read, so on failure the table keeps the triggers it had.
    table->setTriggers(triggers);
    return true;
}
