/*
 * Fixes the shared drop loader to the database kind.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include "PostgresScriptTableQueryLoaders.h"
#include <MorrowPostgresCore/Scripts/PostgresScriptDropObjectQueryLoader.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropDatabaseQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    /* The name is wrapped as a one-element path, since a database belongs to no schema. */
    PostgresScriptDropDatabaseQueryLoader(const QString& database, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Database, {database}, dbc)
    {
    }
};
