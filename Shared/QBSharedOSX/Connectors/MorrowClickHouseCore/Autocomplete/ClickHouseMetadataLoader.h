#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// Fills the metadata store with the server's databases (as schemas) and the
// tables of the details' database ("default" when none), in one batch once
// both catalogue queries answered: a failed load keeps the rows it found
// before and answers false, with or without an error slot. The rows are
// filed under the details' database as they name it (empty when none), the
// key the completion cache is built from.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError* error = nullptr) override;

    // The object types the store and the completion cache file names under.
    static constexpr qint32 kSchemaObjectType = 2;
    static constexpr qint32 kTableObjectType = 4;
    // Column 0 of every row of the query that has a non-empty text there.
    static QStringList firstColumn(MorrowDatabaseClient& client, const QString& query, QBError* error);
};
