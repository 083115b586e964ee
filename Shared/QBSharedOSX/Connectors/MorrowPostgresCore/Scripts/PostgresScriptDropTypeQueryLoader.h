/*
 * Fixes the shared drop loader to the type kind.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropObjectQueryLoader.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropTypeQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    /* The path is [schema, type]; the resulting DROP fails if the type is missing. */
    PostgresScriptDropTypeQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Type, path, dbc)
    {
    }
};
