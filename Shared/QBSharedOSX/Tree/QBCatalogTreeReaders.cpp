/*
 * Turns catalogue queries into tree entries for the root and its tables. A query text is first
 * filled with names by catalogQuery, then run on the client, and its rows become names, schemas
 * with table folders, or columns. Failures are left in the error argument, often beside a partial
 * or empty list, so callers must look at the error before they trust the result.
 */
#include "QBCatalogTreeReaders.h"

#include <QBSharedOSX/Tree/QBCatalogColumn.h>
#include <QBSharedOSX/Tree/QBCatalogFolder.h>
#include <QBSharedOSX/Tree/QBCatalogSchema.h>
#include <QBSharedOSX/Tree/QBCatalogTable.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QObject>

namespace QBCatalogTreeReaders {
// Gives nothing when the template can't be filled. Callers pass an empty string for a name that
// doesn't apply, as readSchemas does for the table.
std::optional<QString> catalogQuery(const QString& text, const QString& database, const QString& schema,
                                    const QString& table, const MorrowEscapingProtocol& escaper, QBError* error)
{
    return MorrowQueryTemplate::fill(text,
                                     {{QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(database)},
                                      {QStringLiteral("SCHEMA_NAME"), MorrowQueryTemplateValue::literal(schema)},
                                      {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)}},
                                     escaper, error);
}

std::optional<QString> columnsQuery(const QString& text, const QString& table, const MorrowEscapingProtocol& escaper,
                                    QBError* error)
{
    return catalogQuery(text, QString(), QString(), table, escaper, error);
}

std::optional<CatalogLevelQueries> catalogLevelQueries(const std::shared_ptr<MorrowDBC>& details)
{
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = details ? details->queryLoader() : nullptr;
    // Both the schema query and the table-in-schema query are needed for levels. A loader with
    // just one of them is treated as flat.
    if (!queries || !queries->hasQueryByTitle(kListSchemas) || !queries->hasQueryByTitle(kListTablesInSchema))
        return std::nullopt;
    CatalogLevelQueries made;
    // The database query is optional: when it is left unset, the root shows the connection's own
    // database alone.
    if (queries->hasQueryByTitle(kListDatabases))
        made.databases = queries->queryByTitle(kListDatabases);
    made.schemas = queries->queryByTitle(kListSchemas).value_or(QString());
    made.tables = queries->queryByTitle(kListTablesInSchema).value_or(QString());
    return made;
}

QStringList readNames(const std::shared_ptr<MorrowDatabaseClient>& client, const QString& query, QBError* error)
{
    QStringList names;
    std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(query, error);
    // A null value becomes an empty string, so the list has one name per row read. A failed query
    // gives no names and leaves its reason in error.
    while (cursor && cursor->next(error))
        names.append(cursor->stringForColumnIndex(0).value_or(QString()));
    return names;
}

QBDatabaseTreeEntryList readSchemas(const std::shared_ptr<MorrowDatabaseClient>& client, const CatalogLevelQueries& queries,
                                    const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
    const QString database = details->database();
    QBDatabaseTreeEntryList schemas;
    // Without an escaper no name can be quoted, so no query is run and the list is empty.
    const std::optional<QString> listSchemas = escaper ? catalogQuery(queries.schemas, database, QString(), QString(), *escaper, error)
                                                       : std::nullopt;
    if (!listSchemas)
        return schemas;
    // readNames returns the complete list before the loop starts, so the schema rows are finished
    // with when the table queries use the same client.
    for (const QString& name : readNames(client, *listSchemas, error)) {
        // Catches a failure from reading the schema names or from the tables of the round before.
        // One in the last round isn't seen here and goes back in error with the list, so the
        // caller has to check it.
        if (error && !error->isNull())
            return {};
        const std::optional<QString> listTables = catalogQuery(queries.tables, database, name, QString(), *escaper, error);
        if (!listTables)
            return {};
        QBDatabaseTreeEntryList tables;
        for (const QString& tableName : readNames(client, *listTables, error)) {
            auto table = QBDatabaseTreeEntry::create<QBCatalogTable>();
            // The schema goes before the table name, the order in which the table later takes its
            // path apart to load columns.
            table->setTablePath(QStringList{name, tableName});
            table->setDisplayName(tableName);
            table->setDbc(details->copyWithZone());
            tables.append(table);
        }
        auto folder = QBDatabaseTreeEntry::create<QBCatalogFolder>();
        folder->setDisplayName(QObject::tr("Tables"));
        // The folder shows its number of tables as details, so 12 tables give "12".
        folder->setDetails(QString::number(tables.size()));
        folder->setDbc(details->copyWithZone());
        const QBDatabaseTreeEntryList sorted = QBDatabaseTreeEntry::sortEntries(tables);
        for (const QBDatabaseTreeEntryPointer& table : sorted)
            table->setParent(folder);
        folder->setChildTreeEntries(sorted);

        auto schema = QBDatabaseTreeEntry::create<QBCatalogSchema>();
        schema->setDisplayName(name);
        schema->setDbc(details->copyWithZone());
        // The links are complete from the schema downwards. The schema's own parent is left to the
        // caller, which sets it to the database entry.
        folder->setParent(schema);
        schema->setChildTreeEntries(QBDatabaseTreeEntryList{folder});
        schemas.append(schema);
    }
    return schemas;
}

void collectCatalogTables(const QBDatabaseTreeEntryPointer& entry, QBDatabaseTreeEntryList* tables)
{
    // Entries whose children haven't been loaded count as having none, so a database that was
    // never opened adds no tables.
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // The walk stops at a table and doesn't go into its columns; databases, schemas and
        // folders are walked through.
        if (std::dynamic_pointer_cast<QBCatalogTable>(child))
            tables->append(child);
        else
            collectCatalogTables(child, tables);
    }
}

QBDatabaseTreeEntryList readColumns(const std::shared_ptr<MorrowDatabaseClient>& client, const QString& query,
                                    const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBDatabaseTreeEntryList columns;
    std::shared_ptr<DatabaseResultSet> cursor = client->executeQuery(query, error);
    while (cursor && cursor->next(error)) {
        auto column = QBDatabaseTreeEntry::create<QBCatalogColumn>();
        // The query's column order matters: index 0 is the name, 1 the type and 3 the key mark,
        // while index 2 is not read. A connector's column queries have to keep to it.
        const QString name = cursor->stringForColumnIndex(0).value_or(QString());
        const QString type = cursor->stringForColumnIndex(1).value_or(QString());
        const bool key = cursor->stringForColumnIndex(3).value_or(QString()) != u"0";
        column->setColumnName(name);
        column->setDisplayName(name);
        // A type of "int" with the key mark "0" is shown as "int"; with "1" it is shown as "int,
        // key".
        column->setDetails(key ? type + QObject::tr(", key") : type);
        column->setDbc(dbc->copyWithZone());
        // The child list is set but empty, because a column has nothing below it.
        column->setChildTreeEntries(QBDatabaseTreeEntryList());
        columns.append(column);
    }
    return columns;
}

bool acceptsConnection(const QString& connectionId, const std::shared_ptr<MorrowDBC>& dbc)
{
    // Null details belong to no connection, so they are refused before the ids are compared.
    return dbc && dbc->connectionId() == connectionId;
}


} // namespace QBCatalogTreeReaders
