/*
 * Declares a loader that scripts the dropping and recreating of one table, named by schema and
 * table.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// "DROP TABLE path;", a blank line, then the DDL.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropAndCreateTableQueryLoader(const QString& tableName, const QString& schema,
                                                 std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    // Both names are kept unescaped; escaping happens when the script is built.
    const QString m_tableName;
    const QString m_schema;
};
