#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

class MorrowDBC;

// Fills the metadata store with the server's databases (as schemas) and the
// tables of the details' database ("default" when none), in one batch once
// both catalogue queries answered: a failed load keeps the rows it found
// before and answers false, with or without an error slot. The rows are
// filed under the details' database as they name it (empty when none), the
// key the completion cache is built from.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError* error = nullptr) override;
};

// ClickHouse completion: database names as schemas, the tables of the
// current database, the ClickHouse keywords and functions; no columns,
// user functions or foreign keys. One per process.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseAutocompleteHelper : public QBAutocompleteHelper {
public:
    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Straight from the server when the store cannot be filled; a failed
    // query leaves its list empty, no connection leaves no cache.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    void loadForignKeys(const std::shared_ptr<MorrowDBC>&) override {}
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>&) override
    {
        return {};
    }
};
