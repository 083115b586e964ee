#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>

// The PostgreSQL connector's completion loader, one per process. Completion
// normally comes from the metadata store (PostgresMetadataLoader); when the
// store cannot be filled, the cache is built straight from the server.
class MORROWPOSTGRESCORE_EXPORT PostgresAutocompleteHelper : public QBAutocompleteHelper {
public:
    PostgresAutocompleteHelper();
    ~PostgresAutocompleteHelper() override;

    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Synchronous; the block is called once, then the foreign keys are refreshed.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    // Replaces the connection's foreign keys in the shared cache.
    void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc) override;
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(
        const std::shared_ptr<MorrowDBC>& dbc) override;
};
