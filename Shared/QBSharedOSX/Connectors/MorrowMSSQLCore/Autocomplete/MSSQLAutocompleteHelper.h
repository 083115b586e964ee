#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>

class MorrowDBC;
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
