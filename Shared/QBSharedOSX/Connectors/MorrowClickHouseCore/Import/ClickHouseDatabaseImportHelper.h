#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

#include <memory>

// What the import windows ask of a ClickHouse connection: Int64 for whole
// numbers, Float64 for fractions and String for everything else in a new
// table; the server's tables with their columns as targets (a failed
// listing gives none). The rows go in through the generic bulk inserter.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    // Keeps its own copy of the details.
    explicit ClickHouseDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~ClickHouseDatabaseImportHelper() override;

    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;
    // Rows of one table are grouped while they follow each other (names
    // compared ignoring case); the query orders them.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;
    // Every table: ClickHouse has no transaction to undo a failed import.
    std::optional<QString> rollbackWarningForTable(const QStringList& tablePath) override;
    // TRUNCATE TABLE: ClickHouse has no DELETE FROM.
    QString emptyTableStatement(const QString& escapedTable) const override;

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
