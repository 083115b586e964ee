#pragma once

#include "MorrowOracleExport.h"

// Registers the Oracle connector core; the application calls it once at
// start-up, before any other thread runs.
MORROWORACLE_EXPORT void registerMorrowOracle();
