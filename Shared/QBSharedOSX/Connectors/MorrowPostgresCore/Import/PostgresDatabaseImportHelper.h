#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

#include <memory>

class PostgresDatabaseConnectionDetails;

// What the import windows ask of a PostgreSQL connection: the tables and
// columns that can receive rows, the types a new table's columns get from the
// detected source types, and the model of a table the import is to create.
class MORROWPOSTGRESCORE_EXPORT PostgresDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    // Keeps its own copy of the details.
    explicit PostgresDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~PostgresDatabaseImportHelper() override;

    // One model per run of rows of the same schema and table (letter case
    // ignored), in the order the catalogue answers; empty when it fails.
    // Blocks the calling thread.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;
    // "decimal", "integer" up to 2147483647, "bigint" above, else "text".
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;

    // Models from rows of schema, table, column, type, nullable, primary key.
    static QList<QBImportTableModelPtr> tablesFromRows(const QList<QVariantList>& rows);

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
