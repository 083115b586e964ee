#pragma once

#include "MorrowPostgresCoreExport.h"

// Makes the PostgreSQL connector's classes known to the client core: the
// details class, so it finds what interface libraries add to MorrowDBC. The
// application calls it once at start-up, in its order of connectors; calling
// it again changes nothing.
MORROWPOSTGRESCORE_EXPORT void registerMorrowPostgresCore();
