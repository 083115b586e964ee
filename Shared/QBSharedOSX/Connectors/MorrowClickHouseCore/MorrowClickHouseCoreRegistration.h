#pragma once

#include "MorrowClickHouseCoreExport.h"

// Registers the ClickHouse connector core; the application calls it once
// at start-up, before any other thread runs.
MORROWCLICKHOUSECORE_EXPORT void registerMorrowClickHouseCore();
