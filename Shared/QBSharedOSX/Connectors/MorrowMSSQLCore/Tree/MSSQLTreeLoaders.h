#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBError;

// A user-defined data type as the database tree shows it.
struct MORROWMSSQLCORE_EXPORT MSSQLUserType {
    // [schema, name], each only when not empty.
    QStringList objectPath;
    // "nvarchar(50), nullable", "int, not null".
    QString details;
    QString schema() const { return objectPath.value(0); }
};

// A column as the database tree shows it.
struct MORROWMSSQLCORE_EXPORT MSSQLTreeColumn {
    QString name;
    bool isPrimaryKey = false;
    // "PK, int, not null", "nvarchar(50), null".
    QString details;
};

// The database tree's Tables and Types sections, read through the pool on
// the calling thread. A failure is reported and gives what was read.
class MORROWMSSQLCORE_EXPORT MSSQLTreeLoaders {
public:
    // Table paths [schema, table]; a row without schema takes the default
    // schema (the client's first when none is given), [table] when that is empty.
    static QList<QStringList> loadTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& defaultSchema,
                                         QBError* error);
    // The table designer's columns, each with the type as the designer shows it.
    static QList<MSSQLTreeColumn> loadColumns(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    static QList<MSSQLUserType> loadUserTypes(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
};
