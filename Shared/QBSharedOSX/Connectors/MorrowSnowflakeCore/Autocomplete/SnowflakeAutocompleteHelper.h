#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>

// The Snowflake connector's completion loader: schemas, tables and columns
// of the current database, its schema list ("PUBLIC" when it names none) and
// the foreign keys of join suggestions.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeAutocompleteHelper : public QBAutocompleteHelper {
public:
    SnowflakeAutocompleteHelper();
    ~SnowflakeAutocompleteHelper() override;

    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Synchronous; the block is called once, then the foreign keys are refreshed.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;
    // Replaces the connection's foreign keys in the shared cache.
    void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc) override;
    // Functions come from the metadata store's routines; none of the user's here.
    QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) override;

    // "SHOW SCHEMAS IN DATABASE "name"", the name's quotes doubled.
    static QString schemasQuery(const QString& database);
};
