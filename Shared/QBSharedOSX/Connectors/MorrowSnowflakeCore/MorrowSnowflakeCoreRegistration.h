#pragma once

#include "MorrowSnowflakeCoreExport.h"

// Registers the Snowflake connector core; the application calls it once at
// start-up, before any other thread runs.
MORROWSNOWFLAKECORE_EXPORT void registerMorrowSnowflakeCore();
