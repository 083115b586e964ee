#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

// Fills the metadata store with an SQLite database's tables, views and
// their columns, read again through the connection's table cache. Keeps no
// state; one is made for each load.
class MORROWSQLITE_EXPORT SQLiteMetadataLoader : public MorrowMetadataLoader {
public:
    // Replaces the database's objects and stamps "last_loaded". Always true:
    // a schema that cannot be read leaves the database without objects.
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;
};
