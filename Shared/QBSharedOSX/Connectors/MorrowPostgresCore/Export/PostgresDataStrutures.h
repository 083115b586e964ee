#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>

#include <memory>

class MorrowDBC;
class QBError;

// The tables of the connected database with their columns, as the
// whole-database export and the foreign-key editor list them.
class MORROWPOSTGRESCORE_EXPORT PostgresDataStrutures {
public:
    // In schema and table order; what was read when an error stopped it.
    static QList<PostgresSchemaAndTable> loadSchemaAndTable(const std::shared_ptr<MorrowDBC>& dbc,
                                                            QBError* error = nullptr);
};
