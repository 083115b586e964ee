#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <memory>

// Registers the PostgreSQL connector's interface on its details: the
// connection window, and the shared catalogue tree and its menu until the
// connector has its own. The application calls it once at start-up, after the core.
MORROWPOSTGRESMACOS_EXPORT void registerMorrowPostgresUI();

// The "PostgreSQL / Redshift" entry of the connection-type registry.
MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> postgresConnectionRegistration();
