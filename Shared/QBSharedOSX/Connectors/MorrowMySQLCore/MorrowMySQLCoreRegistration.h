#pragma once

#include "MorrowMySQLCoreExport.h"

// Registers the MySQL connector core; the application calls it once at start-up.
MORROWMYSQLCORE_EXPORT void registerMorrowMySQLCore();
