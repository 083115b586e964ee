/*
 * Reads a connection's tables, views, columns and stored functions and writes them to the metadata
 * store. The load works in two stages: inside one pool run it collects plain lists, first the
 * columns and then the functions, and only after that run has succeeded does it pass both lists to
 * the store. The column query decides whether the load succeeds; the function query is optional
 * and its failure is only logged.
 */
#include "Autocomplete/MySQLMetadataLoader.h"

#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

// Looks up the query text, fills in the values and runs it; the first step that fails leaves its
// error and makes the result null. The returned rows are a live cursor on the client, so the
// caller must finish or drop them before it sends another statement.
std::shared_ptr<DatabaseResultSet> MySQLMetadataLoader::runEntriesQuery(MorrowDatabaseClient& client,
                                                                        const std::shared_ptr<MorrowDBC>& dbc,
                                                                        QBError* error)
{
    const std::optional<QString> text =
        dbc->queryLoader()->queryByTitle(QStringLiteral("List_EntriesForAutocomplete"), error);
    const std::optional<QString> sql =
        text ? MorrowQueryTemplate::fill(*text, MySQLScript::objectValues({QString()}), *dbc->escaper(), error)
             : std::nullopt;
    return sql ? client.executeQuery(*sql, error) : nullptr;
}

bool MySQLMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                          QBError* error)
{
    const QString database = databaseOf(dbc);
    QList<ColumnEntry> entries;
    QList<ObjectEntry> functions;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            auto rows = runEntriesQuery(*client, dbc, blockError);
            // Checked once before the loop, since the result need not contain TABLE_TYPE; without
            // that column each entry counts as a table.
            const bool hasType = rows && rows->columnNames().contains(QStringLiteral("TABLE_TYPE"));
            while (rows && rows->next(blockError)) {
                ColumnEntry entry;
                entry.schema = rows->stringForColumnIndex(0).value_or(database);
                entry.table = rows->stringForColumnIndex(1).value_or(QString());
                entry.column = rows->stringForColumnIndex(2).value_or(QString());
                entry.columnDetails = rows->stringForColumnIndex(3);
                // information_schema says YES or NO.
                entry.isNullable = rows->stringForColumn(QStringLiteral("IS_NULLABLE"))
                                       .value_or(QStringLiteral("YES"))
                                       .compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
                // Matching a part of the text accepts both VIEW and SYSTEM VIEW, the type MySQL
                // gives to the tables of information_schema.
                entry.isView = hasType && rows->stringForColumn(QStringLiteral("TABLE_TYPE"))
                                              .value_or(QString())
                                              .contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
                entry.tableDetails = entry.isView ? QStringLiteral("View") : QStringLiteral("Table");
                entry.schemaIsSystem = entry.schema.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
                entries.append(std::move(entry));
            }
            // After a failed read the function query is not sent, as the client may have lost its
            // connection; a retry starts again with the columns.
            if (!blockError || !blockError->isNull())
                return;
            // One statement at a time on a client: the cursor goes before the next.
            rows.reset();
            // The database's own functions, with their parameters, beside the
            // dialect's built-in ones. A server that refuses the catalogue
            // query still has its tables.
            functions.clear();
            // A separate error keeps a refused catalogue query out of blockError, where it would
            // count as a failure of the whole run.
            QBError functionError;
            // PARAMETERS lists a function's return value at position 0, so the join takes only the
            // positions above it. The left join keeps a function without parameters, whose
            // GROUP_CONCAT is then NULL.
            const QString sql =
                QStringLiteral("SELECT r.ROUTINE_NAME, GROUP_CONCAT(CONCAT(p.PARAMETER_NAME, ' ', p.DTD_IDENTIFIER) "
                               "ORDER BY p.ORDINAL_POSITION SEPARATOR ', ') FROM information_schema.ROUTINES r "
                               "LEFT JOIN information_schema.PARAMETERS p ON p.SPECIFIC_SCHEMA = r.ROUTINE_SCHEMA AND "
                               "p.SPECIFIC_NAME = r.ROUTINE_NAME AND p.ORDINAL_POSITION > 0 WHERE r.ROUTINE_TYPE = "
                               "'FUNCTION' AND r.ROUTINE_SCHEMA = %1 GROUP BY r.ROUTINE_NAME ORDER BY r.ROUTINE_NAME")
                    .arg(dbc->escaper()->escapeColumnValue(database));
            const auto functionRows = client->executeQuery(sql, &functionError);
            while (functionRows && functionRows->next(&functionError)) {
                ObjectEntry function;
                function.objectType = MorrowMetadataObject::functionType;
                function.schema = database;
                function.name = functionRows->stringForColumnIndex(0).value_or(QString());
                // For add_tax with the parameters amount decimal(10,2) and rate int the text is
                // "add_tax(amount decimal(10,2), rate int)"; a NULL list gives "add_tax()".
                function.details =
                    QStringLiteral("%1(%2)").arg(function.name, functionRows->stringForColumnIndex(1).value_or(QString()));
                functions.append(std::move(function));
            }
            if (!functionError.isNull())
                QBLog(QStringLiteral("The functions of %1 are not offered: %2")
                          .arg(database, functionError.localizedDescription()));
        },
        QStringLiteral("MySQLMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    // The store is not touched before this point, so a failed load leaves in it what it held.
    if (!runError.isNull())
        return false;
    storeEntries(store, database, entries, functions, QStringLiteral("MySQLMetadataLoader"));
    return true;
}

