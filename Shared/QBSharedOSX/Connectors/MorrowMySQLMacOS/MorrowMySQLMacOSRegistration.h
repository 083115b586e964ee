#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <memory>

// Registers the MySQL connector's interface on its details: the connection
// window, and the shared catalogue tree and its menu until the connector has
// its own. The application calls it once at start-up, after the core.
MORROWMYSQLMACOS_EXPORT void registerMorrowMySQLUI();

// The "MySQL / MariaDB" entry of the connection-type registry.
MORROWMYSQLMACOS_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mySQLConnectionRegistration();
