#pragma once

#include "Schema/SQLiteTable.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class SQLiteDatabase;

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

} // namespace SQLiteTest
