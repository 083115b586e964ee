/*
 * Declares the loader that scripts dropping a table and creating it again.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptTableQueryLoaders.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropAndCreateTableQueryLoader : public MorrowQueryLoader {
public:
    /* The table name comes before the schema, the reverse of the [schema, table] paths used
       elsewhere; both are QString, so swapped arguments still compile. */
    PostgresScriptDropAndCreateTableQueryLoader(const QString& tableName, const QString& schema,
                                                const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropAndCreateTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QString m_tableName;
    const QString m_schema;
};
