#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>

// The SQLite connector's completion loader, one per process. Completion
// always comes from the metadata store, which SQLiteMetadataLoader fills.
class MORROWSQLITE_EXPORT SQLiteAutocompleteHelper : public QBAutocompleteHelper {
public:
    SQLiteAutocompleteHelper();
    ~SQLiteAutocompleteHelper() override;

    // A new loader for every load.
    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Only reached when the store cannot be opened: reports a failed read.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    // Replaces the connection's entries in the shared foreign-key cache with
    // every foreign key of the cached tables that names a target table
    // (an empty list when there are none). Runs on the caller's thread.
    void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc) override;
    // SQLite keeps no functions of the user's in the file: none.
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) override;
};
