#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <QList>
#include <QString>

#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// Fills the metadata store with the schemas, tables, views and columns, the
// procedures, functions and user types of the details' database. Everything
// is read first (a retried read starts over) and then replaces what the
// store held for the database, so no object is stored twice.
class MORROWMSSQLCORE_EXPORT MSSQLMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;

    // One column of the completion listing, as the catalogue reads it.
    struct CompletionRow {
        QString schema;
        QString table;
        QString column;
        QString columnType;
        QString typeDisplay;
        bool isView = false;
        bool isNullable = true;
        bool isPrimaryKey = false;
    };
    // Every column of every table and view of the details' database; the
    // completion cache is filled from the same rows.
    static QList<CompletionRow> completionRows(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& dbc,
                                               QBError* error);
};
