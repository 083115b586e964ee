#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>

#include <QList>
#include <QStringList>

class MorrowDBC;
class QBError;

// Lists the functions or procedures of a schema and loads one with its body.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeProgrammabilityHelper {
public:
    explicit SnowflakeProgrammabilityHelper(std::shared_ptr<MorrowDBC> dbc);

    // Every schema when the schema is empty; empty on failure (reported).
    QList<SnowflakeProgrammabilityObject> loadProgrammabilityObjectsOfType(qint32 type, const QString& schema,
                                                                           QBError* error = nullptr) const;
    // The last row's object; nothing when none came.
    std::optional<SnowflakeProgrammabilityObject> loadObject(const QStringList& path, qint32 type,
                                                             QBError* error = nullptr) const;
    // "WHERE function_schema = 'S'" (procedure_schema for type 1); "" without a schema.
    QString schemaClause(qint32 type, const QString& schema) const;

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
