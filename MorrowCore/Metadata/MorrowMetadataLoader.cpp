/*
 * Turns a flat, ordered list of catalogue columns into the store's tree of schemas, tables and
 * columns, and adds routines and types beside it without a parent. One pass over the columns opens
 * a schema or table row whenever the name changes and hands its id down as the parent of the rows
 * that follow. The load time is stamped after the batch, because clearing the database also
 * removes its old stamp.
 */
#include "MorrowMetadataLoader.h"

#include "Client/MorrowDBC.h"
#include "Metadata/MorrowMetadataStore.h"
#include <QBCore/Logging/QBLogHelper.h>

#include <QDateTime>

namespace {

constexpr qint32 metadataSchemaType = 2;
constexpr qint32 metadataTableType = 4;
constexpr qint32 metadataColumnType = 8;
constexpr qint32 metadataViewType = 512;

} // namespace

MorrowMetadataLoader::~MorrowMetadataLoader() = default;

// A missing connection and a null name both give an empty, non-null string, so callers never get a
// null QString.
QString MorrowMetadataLoader::databaseOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc && !dbc->database().isNull() ? dbc->database() : QString(QLatin1String(""));
}

void MorrowMetadataLoader::storeEntries(MorrowMetadataStore& store, const QString& database,
                                        const QList<ColumnEntry>& columns, const QList<ObjectEntry>& objects,
                                        const QString& loaderName)
{
    store.performBatch([&] {
        store.clearDatabase(database);
        std::optional<QString> schema;
        std::optional<QString> table;
        std::optional<qint64> schemaId;
        std::optional<qint64> tableId;
        // A failed insert returns -1; as nullopt it leaves the children without a parent instead
        // of pointing them at a row that does not exist.
        const auto idOf = [](qint64 id) { return id >= 0 ? std::optional<qint64>(id) : std::nullopt; };
        // Rows dbo.A.x, dbo.A.y and DBO.B.z give one schema, two tables and three columns.
        for (const ColumnEntry& row : columns) {
            if (!schema || schema->compare(row.schema, Qt::CaseInsensitive) != 0) {
                schemaId = idOf(store.insertObjectWithDatabaseName(database, std::nullopt, metadataSchemaType, row.schema,
                                                                   row.schema, std::nullopt, std::nullopt,
                                                                   row.schemaIsSystem, 0));
                schema = row.schema;
                // Without the reset, sales.Orders straight after dbo.Orders would be filed under
                // the table of the earlier schema.
                table.reset();
            }
            if (!table || table->compare(row.table, Qt::CaseInsensitive) != 0) {
                tableId = idOf(store.insertObjectWithDatabaseName(
                    database, schemaId, row.isView ? metadataViewType : metadataTableType, row.table, row.schema, row.table,
                    row.tableDetails, row.isSystem, 0));
                table = row.table;
            }
            store.insertObjectWithDatabaseName(database, tableId, metadataColumnType, row.column, row.schema, row.table,
                                               row.columnDetails, row.isSystem, 0, row.isPrimaryKey, row.isNullable,
                                               row.columnType);
        }
        for (const ObjectEntry& object : objects)
            store.insertObjectWithDatabaseName(database, std::nullopt, object.objectType, object.name, object.schema,
                                               std::nullopt, object.details, false, 0);
    });
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    store.setCacheMetaWithDatabaseName(database, QStringLiteral("last_loaded"), QString::asprintf("%f", now));
    QBLog(QStringLiteral("[%1] Loaded %2 objects for database %3")
              .arg(loaderName, QString::number(store.objectCountForDatabase(database)), database));
}
