/*
 * Declares a loader that scripts the removal of one column from a table.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    /* Three neighbouring parameters are QStrings, so swapped names would compile unnoticed: the
       order is column, table, schema. */
    SnowflakeScriptDropColumnInTableQueryLoader(const QString& columnName, const QString& tableName,
                                                const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_columnName;
    const QString m_tableName;
    const QString m_schema;
};
