/*
 * Fixes the shared drop loader to the sequence kind.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropObjectQueryLoader.h>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropSequenceQueryLoader : public PostgresScriptDropObjectQueryLoader {
public:
    /* The path is [schema, sequence]; the base class adds IF EXISTS for this kind. */
    PostgresScriptDropSequenceQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptDropObjectQueryLoader(Kind::Sequence, path, dbc)
    {
    }
};
