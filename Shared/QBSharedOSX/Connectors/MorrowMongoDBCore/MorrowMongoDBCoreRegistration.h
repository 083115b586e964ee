#pragma once

#include "MorrowMongoDBCoreExport.h"

// Registers the MongoDB connector core; the application calls it once at
// start-up, before any other thread runs.
MORROWMONGODBCORE_EXPORT void registerMorrowMongoDBCore();
