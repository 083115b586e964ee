#include "Autocomplete/MySQLMetadataLoader.h"

#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

namespace {

constexpr qint32 mySQLSchemaObjectType = 2;
constexpr qint32 mySQLTableObjectType = 4;
constexpr qint32 mySQLColumnObjectType = 8;
constexpr qint32 mySQLViewObjectType = 512;

} // namespace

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
    const QString database = dbc && !dbc->database().isNull() ? dbc->database() : QString(QLatin1String(""));
    struct EntryRow {
        QString schema;
        QString table;
        QString column;
        std::optional<QString> details;
        QString tableType;
    };
    QList<EntryRow> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            const auto rows = runEntriesQuery(*client, dbc, blockError);
            const bool hasType = rows && rows->columnNames().contains(QStringLiteral("TABLE_TYPE"));
            while (rows && rows->next(blockError))
                entries.append({rows->stringForColumnIndex(0).value_or(database), rows->stringForColumnIndex(1).value_or(QString()),
                                rows->stringForColumnIndex(2).value_or(QString()), rows->stringForColumnIndex(3),
                                hasType ? rows->stringForColumn(QStringLiteral("TABLE_TYPE")).value_or(QString()) : QString()});
        },
        QStringLiteral("MySQLMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    if (!runError.isNull())
        return false;
    // Cleared inside the batch: a failed read keeps the previous objects.
    store.performBatch([&] {
        store.clearDatabase(database);
        std::optional<QString> schema;
        std::optional<QString> table;
        std::optional<qint64> schemaId;
        std::optional<qint64> tableId;
        const auto idOf = [](qint64 id) { return id >= 0 ? std::optional<qint64>(id) : std::nullopt; };
        for (const EntryRow& row : std::as_const(entries)) {
            if (!schema || schema->compare(row.schema, Qt::CaseInsensitive) != 0) {
                const bool system = row.schema.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
                schemaId = idOf(store.insertObjectWithDatabaseName(database, std::nullopt, mySQLSchemaObjectType, row.schema,
                                                                   row.schema, std::nullopt, std::nullopt, system, 0));
                schema = row.schema;
                table.reset();
            }
            if (!table || table->compare(row.table, Qt::CaseInsensitive) != 0) {
                const bool view = row.tableType.contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
                tableId = idOf(store.insertObjectWithDatabaseName(
                    database, schemaId, view ? mySQLViewObjectType : mySQLTableObjectType, row.table, row.schema, row.table,
                    view ? QStringLiteral("View") : QStringLiteral("Table"), false, 0));
                table = row.table;
            }
            store.insertObjectWithDatabaseName(database, tableId, mySQLColumnObjectType, row.column, row.schema, row.table,
                                               row.details, false, 0);
        }
    });
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    store.setCacheMetaWithDatabaseName(database, QStringLiteral("last_loaded"), QString::asprintf("%f", now));
    QBLog(QStringLiteral("[MySQLMetadataLoader] Loaded %1 objects for database %2")
              .arg(store.objectCountForDatabase(database))
              .arg(database));
    return true;
}

MySQLTableLoader::MySQLTableLoader(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

QList<QStringList> MySQLTableLoader::loadTables(QBError* error) const
{
    QList<QStringList> tables;
    if (!m_dbc->queryLoader()->queryByTitle(QStringLiteral("ListTables"), nullptr)) {
        QBSetError(error, QBError::withDescription(QStringLiteral("MySQLTableLoader"), -1,
                                                   QStringLiteral("Query for 'ListTables' not found.")));
        return tables;
    }
    MySQLScript::forEachRowOfNamedQuery(
        m_dbc, QStringLiteral("ListTables"), MySQLScript::objectValues({m_dbc->database(), QString()}),
        QStringLiteral("QBDatabaseImportHelper:doImportWithMappings:"),
        [&](DatabaseResultSet& rows) { tables.append({rows.stringForColumnIndex(0).value_or(QString())}); }, error);
    return tables;
}
