#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

// Fills the metadata store with the schemas, tables and columns of the
// details' database from "List_EntriesForAutocomplete" (rows grouped by
// schema, then table).
class MORROWSNOWFLAKECORE_EXPORT SnowflakeMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;
};
