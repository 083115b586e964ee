#pragma once

#include "MorrowCoreExport.h"

#include <memory>

class MorrowDBC;
class MorrowMetadataStore;
class QBError;

// A connector's reader of the server catalogue into the metadata store.
// A load clears the details' database, inserts its objects in one batch
// (schemas before their tables and views, tables before their columns, then
// routines and types), stamps "last_loaded" and reports the object count.
class MORROWCORE_EXPORT MorrowMetadataLoader {
public:
    virtual ~MorrowMetadataLoader();
    // True when the store now holds the catalogue of the details' current database.
    virtual bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                 QBError* error = nullptr) = 0;
};
