#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowMetadataStore;
class QBError;

// A connector's reader of the server catalogue into the metadata store.
// A load clears the details' database, inserts its objects in one batch
// (schemas before their tables and views, tables before their columns, then
// routines and types), stamps "last_loaded" and reports the object count.
class MORROWCORE_EXPORT MorrowMetadataLoader {
public:
    virtual ~MorrowMetadataLoader();
    // True when the store now holds the catalogue of the details' current database.
    virtual bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                 QBError* error = nullptr) = 0;

    // One column of the catalogue with its table and schema.
    struct ColumnEntry {
        QString schema;
        QString table;
        QString column;
        // The column's type as shown beside it.
        std::optional<QString> columnDetails;
        bool isView = false;
        // "Table", "View", "Materialized View".
        QString tableDetails;
        bool schemaIsSystem = false;
        // The table and the column.
        bool isSystem = false;
        bool isPrimaryKey = false;
        bool isNullable = true;
        std::optional<QString> columnType;
    };
    // A routine or type beside the tables.
    struct ObjectEntry {
        qint32 objectType = 0;
        QString details;
        QString name;
        QString schema;
    };
    // The details' database, "" when none.
    static QString databaseOf(const std::shared_ptr<MorrowDBC>& dbc);
    // Replaces the database's objects with these in one batch, so a failure
    // keeps the old ones: columns ordered by schema, then table (a schema or
    // table differing only in case continues the one before), then the
    // objects. Stamps "last_loaded" and logs the count under the loader's name.
    static void storeEntries(MorrowMetadataStore& store, const QString& database, const QList<ColumnEntry>& columns,
                             const QList<ObjectEntry>& objects, const QString& loaderName);
};
