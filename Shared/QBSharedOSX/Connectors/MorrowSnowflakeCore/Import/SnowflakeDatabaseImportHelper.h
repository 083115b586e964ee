#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

// The Snowflake side of a data import: its tables with their columns as
// targets, and Snowflake type names for the columns a CSV import detected.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    explicit SnowflakeDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~SnowflakeDatabaseImportHelper() override;

    // One model per run of rows of one table (schema and name compared
    // ignoring case); none when the catalogue query fails.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;
    // Numbers: decimal(18,3), integer below 2^31, else bigint; texts:
    // nvarchar of the smallest power of two not below the longest value.
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
