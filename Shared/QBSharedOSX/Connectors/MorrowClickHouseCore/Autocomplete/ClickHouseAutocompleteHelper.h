#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>

class MorrowDBC;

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
