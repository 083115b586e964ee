#pragma once

#include "MorrowSQLiteMacOSExport.h"

// Makes the document outline's table operations run through
// SQLiteTableOperationsHandler: the outline asks its registered factory for
// new operations at every schema hand-over. Called once at start-up.
MORROWSQLITEMACOS_EXPORT void registerSQLiteTableOperations();
