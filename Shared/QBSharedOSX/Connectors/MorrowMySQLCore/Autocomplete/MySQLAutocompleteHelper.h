#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTTAutocompleteHelperLoader.h>

class MorrowDBC;

// The MySQL completion loader, one per process. Completion normally comes
// from the metadata store (MySQLMetadataLoader); when the store cannot be
// filled, the cache is built straight from the server.
class MORROWMYSQLCORE_EXPORT MySQLAutocompleteHelper : public QBAutocompleteHelper {
public:
    MySQLAutocompleteHelper();
    ~MySQLAutocompleteHelper() override;

    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Synchronous; the block is called once, then the foreign keys are refreshed.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    // Replaces the connection's foreign keys in the shared cache.
    void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc) override;
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(
        const std::shared_ptr<MorrowDBC>& dbc) override;

private:
    void doLoadAutocompleteDetailsMySQL4(const std::shared_ptr<MorrowDBC>& dbc, const LoadFinishedBlock& onFinished);
    void doLoadAutocompleteDetailsModern(const std::shared_ptr<MorrowDBC>& dbc, const LoadFinishedBlock& onFinished);
};

