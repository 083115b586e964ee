#pragma once

#include "MorrowOracleExport.h"

#include <memory>

class MorrowConnectionRegistrationObjectProtocol;

// Registers the Oracle connector: its details with the interface operations
// (connection window, create-table window, tree), its saved-connection and
// sample classes. The application calls it once at start-up, before any
// other thread runs.
MORROWORACLE_EXPORT void registerMorrowOracle();

// The connector's entry of the connection-type registry: "Oracle".
MORROWORACLE_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> oracleConnectionRegistration();
