/*
 * Fixes the shared drop loader to the index kind.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropObjectQueryLoader.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropIndexQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    /* The path is [schema, index]; PostgreSQL's DROP INDEX does not name the table. */
    PostgresScriptDropIndexQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Index, path, dbc)
    {
    }
};
