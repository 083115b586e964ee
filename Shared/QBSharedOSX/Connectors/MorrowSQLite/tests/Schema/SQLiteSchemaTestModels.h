#pragma once

#include "Schema/SQLiteTable.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class SQLiteDatabase;
class SQLiteDatabaseConnectionDetails;

namespace SQLiteTest {

struct ColumnSpec {
    QString name;
    QString type;
    bool primaryKey = false;
    bool allowsNulls = true;
    QString defaultValue = QString();
};

// A table model as the schema reader gives it, built by hand.
std::shared_ptr<SQLiteTable> tableModel(const QString& name, std::initializer_list<ColumnSpec> columns,
                                        const QString& storedSQL = QString());
// "ok" for a sound file.
QString integrityCheck(const QString& path);
// The table or view of that name as the schema reader gives it; null when absent.
std::shared_ptr<SQLiteTable> storedTable(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                         const QString& name);
// The edited copy under a fresh temporary name, as the designer hands it.
std::shared_ptr<SQLiteTable> editedCopy(const std::shared_ptr<SQLiteTable>& table);

} // namespace SQLiteTest
