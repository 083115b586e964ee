#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <QString>

class MorrowDBC;
class QBError;

// Fills the metadata store with the schemas, tables, views and columns of
// the details' database, from one catalogue query.
class MORROWPOSTGRESCORE_EXPORT PostgresMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;

    // information_schema, pg_catalog, pg_internal and pg_toast, in any letter case.
    static bool isSystemSchema(const QString& schema);
    // The completion query of the details' database (its name written as a literal).
    static std::optional<QString> entriesQuery(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
};
