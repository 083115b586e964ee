#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Import/QBDatabaseImportHelper.h>

#include <memory>

class SQLiteDatabaseConnectionDetails;

// What the import windows ask of an SQLite database: the type names that fit
// the detected source types, the tables and views that can receive rows, and
// the model of a table the import is to create.
class MORROWSQLITE_EXPORT SQLiteDatabaseImportHelper : public QBDatabaseImportHelper {
public:
    // Keeps its own copy of the details.
    explicit SQLiteDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~SQLiteDatabaseImportHelper() override;

    const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc() const { return m_dbc; }

    // "decimal" or "integer" for numbers, else "varchar(n)" with n the
    // smallest power of two not below the longest value (at least 1).
    QStringList mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types) override;
    // A model holding only the path.
    QBImportTableModelPtr createImportTableModelWithPath(const QStringList& path) override;
    // Every table, then every view, with their columns; empty when the
    // schema cannot be read. Runs on the caller's thread.
    QList<QBImportTableModelPtr> tablesForImportMapper(const QVariant& unused) override;

private:
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
};
