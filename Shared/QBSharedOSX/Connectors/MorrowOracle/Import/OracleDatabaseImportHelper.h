#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

// What the import windows ask of an Oracle connection: the tables of the
// non-system schemas with their columns, the types proposed for a new
// table, and the model of a table the import is to create.
class MORROWORACLE_EXPORT OracleDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    // Keeps its own copy of the details.
    explicit OracleDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~OracleDatabaseImportHelper() override;

    // Fractions decimal, whole numbers integer, texts nvarchar2(n) with n the
    // smallest power of two not below the longest value, up to NVARCHAR2's
    // 2000 characters; longer texts clob.
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;
    // Blocks on the catalogue; a failed read gives no tables and one log line.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
