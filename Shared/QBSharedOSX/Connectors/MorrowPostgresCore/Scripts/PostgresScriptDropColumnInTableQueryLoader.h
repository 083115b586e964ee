/*
 * Declares the loader that scripts the removal of one column from a table.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropColumnInTableQueryLoader : public MorrowQueryLoader {
public:
    /* The names run from the innermost outwards: column, table, schema. All three are QString, so
       a wrong order compiles and alters the wrong object. */
    PostgresScriptDropColumnInTableQueryLoader(const QString& columnName, const QString& tableName, const QString& schema,
                                               const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropColumnInTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_columnName;
    const QString m_tableName;
    const QString m_schema;
};
