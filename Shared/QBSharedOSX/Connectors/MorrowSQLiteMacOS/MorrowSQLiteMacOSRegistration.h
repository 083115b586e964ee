#pragma once

#include "MorrowSQLiteMacOSExport.h"

// Connects the SQLite connector to the main windows: database files open as
// connections in the shared document controller's windows, and the windows'
// saved state reopens SQLite files. Called once by the application at
// start-up, after registerMorrowSQLiteCore(); calling it again changes nothing.
MORROWSQLITEMACOS_EXPORT void registerMorrowSQLiteUI();
