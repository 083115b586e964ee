#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <optional>

// The Oracle completion loader, one per process: schemas, tables, views and
// columns (and "rownum"), then the foreign keys of every non-system schema.
class MORROWORACLE_EXPORT OracleAutocompleteHelper : public QBAutocompleteHelper {
public:
    OracleAutocompleteHelper();
    ~OracleAutocompleteHelper() override;
    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // No database names to complete.
    std::optional<QBDatabaseAutocompleteEntryList> databasesForDBC(const std::shared_ptr<MorrowDBC>&) override
    {
        return std::nullopt;
    }
    // Synchronous; the block is called once, then the foreign keys are refreshed.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    // Replaces the connection's foreign keys in the shared cache.
    void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Functions come from the metadata store's routines; none of the user's here.
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) override;
};
