#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

#include <memory>

// What the import windows ask of a SQL Server connection: the tables of the
// database with their columns, the types proposed for a new table, and the
// model of a table the import is to create.
class MORROWMSSQLCORE_EXPORT MSSQLDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    // Keeps its own copy of the details.
    explicit MSSQLDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~MSSQLDatabaseImportHelper() override;

    // Fractions get decimal(38,10) (room for any value the detector saw,
    // where decimal(18,3) would cut digits), whole numbers integer or bigint
    // from 2^31, texts nvarchar(n) with n the smallest power of two not below
    // the longest value, nvarchar(max) above nvarchar's 4000.
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;
    // Blocks on the catalogue; a failed read gives the tables read so far.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
