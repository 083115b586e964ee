#pragma once

#include "MorrowSQLiteExport.h"

// Makes the SQLite connector's classes known to the client core: the saved
// SQLite connection class, through which saved lists are read. The
// application calls it once at start-up, in its order of connectors; calling
// it again changes nothing.
MORROWSQLITE_EXPORT void registerMorrowSQLiteCore();
