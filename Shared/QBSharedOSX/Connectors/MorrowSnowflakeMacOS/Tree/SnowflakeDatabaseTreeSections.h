#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

namespace SnowflakeDatabaseTree {
// The four sections of a database or schema (an empty schema: every
// schema), below the parent: Tables, Views, Functions, Procedures.
MORROWSNOWFLAKEMACOS_EXPORT QBDatabaseTreeEntryList sectionsFor(const QString& schema, const QBDatabaseTreeEntryPointer& parent,
                                                                const std::shared_ptr<MorrowDBC>& details);
} // namespace SnowflakeDatabaseTree
