/*
 * Fixes the base loader's enumeration flag to true, so callers holding just a path and connection
 * details get the AS ENUM form without passing the flag.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterTypeQueryLoader.h>

// The tree's loaders by object kind.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterUserEnumerationQueryLoader : public PostgresScriptAlterTypeQueryLoader {
public:
    PostgresScriptAlterUserEnumerationQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc)
        : PostgresScriptAlterTypeQueryLoader(path, true, dbc)
    {
    }
};
