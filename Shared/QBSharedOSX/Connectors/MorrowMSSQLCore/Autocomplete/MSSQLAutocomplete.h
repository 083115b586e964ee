#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTTAutocompleteHelperLoader.h>
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

class MorrowDBC;
class QBError;

// Fills the metadata store with the schemas, tables, views and columns, the
// procedures, functions and user types of the details' database. Everything
// is read first (a retried read starts over) and then replaces what the
// store held for the database, so no object is stored twice.
class MORROWMSSQLCORE_EXPORT MSSQLMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;
};

// The SQL Server completion loader, one per process.
class MORROWMSSQLCORE_EXPORT MSSQLAutocompleteHelper : public QBAutocompleteHelper {
public:
    MSSQLAutocompleteHelper();
    ~MSSQLAutocompleteHelper() override;
    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Synchronous; the block is called once, then the foreign keys are refreshed.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    // Replaces the connection's foreign keys in the shared cache.
    void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Functions come from the metadata store's routines; none of the user's here.
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) override;
};

// Local temporary tables are listed as #name____...suffix; global ones
// (##name) are not listed that way and are not offered.
class MORROWMSSQLCORE_EXPORT MSSQLAutocompleteHelperLoader : public QBTTAutocompleteHelperLoader {
public:
    QString processTableName(const QString& tableName) override;
};
