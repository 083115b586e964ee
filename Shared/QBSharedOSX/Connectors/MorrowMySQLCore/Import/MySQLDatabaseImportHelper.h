#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

#include <memory>

// What the import windows ask of a MySQL connection: the tables of the
// current database with their columns, the types proposed for a new table,
// and the model of a table the import is to create.
class MORROWMYSQLCORE_EXPORT MySQLDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    // Keeps its own copy of the details.
    explicit MySQLDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~MySQLDatabaseImportHelper() override;

    // Numbers with a fraction get decimal(65,30) (a bare DECIMAL is
    // DECIMAL(10,0) and would round every fraction away), whole numbers
    // integer, texts varchar(n) with n the smallest power of two not below
    // the longest value.
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;
    // Blocks on the catalogue; a table whose columns cannot be read is left
    // out, a failed table list gives none. Progress goes to the log.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;
    // A table of an engine without transactions (MyISAM, Aria, MEMORY).
    std::optional<QString> rollbackWarningForTable(const QStringList& tablePath) override;

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
