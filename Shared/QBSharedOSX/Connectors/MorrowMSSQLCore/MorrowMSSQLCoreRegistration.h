#pragma once

#include "MorrowMSSQLCoreExport.h"

// Registers the SQL Server connector core; the application calls it once at
// start-up, before any other thread runs.
MORROWMSSQLCORE_EXPORT void registerMorrowMSSQLCore();
