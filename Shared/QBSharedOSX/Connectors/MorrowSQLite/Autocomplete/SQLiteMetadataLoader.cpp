/*
 * Copies a database's schema from the connection's table cache into the metadata store. The tables
 * are reread into a local list first; one batch then clears the old objects and inserts each table
 * or view followed by its columns, and the load time is stamped last. All the store calls use the
 * same database name, so the clear and the inserts work on the same set of objects.
 */
#include "Autocomplete/SQLiteMetadataLoader.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Connection/SQLiteDatabaseConnectionHelper.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"

#include <QDateTime>

namespace {

constexpr qint32 tableObjectType = 4;
constexpr qint32 viewObjectType = 512;
constexpr qint32 columnObjectType = 8;

} // namespace

bool SQLiteMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError*)
{
    const QString database = dbc && !dbc->database().isNull() ? dbc->database() : QLatin1String("");

    // Stays empty for a connection that is not SQLite or has no helper; the batch below then only
    // clears.
    QList<std::shared_ptr<SQLiteTable>> tables;
    if (const auto sqlite = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc)) {
        if (const auto helper = sqlite->dbcHelper()) {
            helper->reloadTables();
            tables = helper->sqliteTables();
        }
    }

    // Clearing inside the batch keeps the previous objects visible until the
    // new ones are committed.
    store.performBatch([&] {
        store.clearDatabase(database);
        for (const auto& table : tables) {
            if (!table)
                continue;
            const bool view = table->isView();
            const qint64 tableId = store.insertObjectWithDatabaseName(
                database, std::nullopt, view ? viewObjectType : tableObjectType, table->name(), std::nullopt,
                table->name(), view ? QStringLiteral("View") : QStringLiteral("Table"), false, 0);
            // Columns are inserted under their table's id, so a table whose insert fails is
            // skipped with its columns and the loop goes on.
            if (tableId < 0)
                continue;
            for (const auto& column : table->columns()) {
                if (column)
                    store.insertObjectWithDatabaseName(database, tableId, columnObjectType, column->name(),
                                                       std::nullopt, table->name(), column->dataType(), false, 0);
            }
        }
    });

    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // Seconds with six decimals: 1700000000250 ms is stored as "1700000000.250000". The stamp is
    // written even when no table was found.
    store.setCacheMetaWithDatabaseName(database, QStringLiteral("last_loaded"), QString::asprintf("%f", now));
    if (!tables.isEmpty())
        QBLog(QStringLiteral("[SQLiteMetadataLoader] Loaded %1 objects for database %2")
                                                     .arg(store.objectCountForDatabase(database))
                                                     .arg(database));
    return true;
}
