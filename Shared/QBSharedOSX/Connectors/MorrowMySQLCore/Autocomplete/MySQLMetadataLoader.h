#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <QList>
#include <QStringList>

class DatabaseResultSet;
class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// Fills the metadata store with the tables, views and columns of the
// details' current database, from one catalogue query.
class MORROWMYSQLCORE_EXPORT MySQLMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;
    // The rows of "List_EntriesForAutocomplete" on the client: schema, table,
    // column, column type, then TABLE_TYPE; none and the error when it failed.
    static std::shared_ptr<DatabaseResultSet> runEntriesQuery(MorrowDatabaseClient& client,
                                                              const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
};

