#pragma once

// The import tests' SQLite files and create-table window, beside the
// connector-free helpers of QBShared's tests.
#include "Import/ImportTestSupport.h"

#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class ImportColumnMappingViewModel;
class MorrowDBC;

namespace ImportTest {

// An SQLite database file with the statements run on it, and details for it.
std::shared_ptr<MorrowDBC> sqliteDatabase(const QString& path, const QStringList& statements = {});
void executeInFile(const QString& path, const QString& statement);
// The rows of a query, each a list of values (integers, doubles, texts, NULL as QBNull()).
QList<QVariantList> queryFile(const QString& path, const QString& statement);

// The create-table window the SQLite connector's interface would offer:
// accepting it runs CREATE TABLE from its default columns' definitions.
class SQLiteCreateTableWindow : public MorrowCreateTableWindowController {
public:
    QStringList createdTablePath() const override { return {tableName}; }
    // CREATE TABLE "<tableName>" (definitions...); false on an SQLite error.
    bool createTable();
    QString tableName = QStringLiteral("imported");
    QStringList definitions;
};
// Registers that window on the SQLite details (once per process).
void registerSQLiteCreateTableWindow();

// Runs performImport (accepting any create-table window) and waits for the run to end.
bool importAndWait(ImportColumnMappingViewModel& model, int* response = nullptr);

} // namespace ImportTest
