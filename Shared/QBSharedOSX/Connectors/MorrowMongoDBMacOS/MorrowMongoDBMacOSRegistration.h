#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <memory>

// Registers the MongoDB connector's interface on its details: the connection
// window, the database tree and the tree's context helper. The application
// calls it once at start-up, after the core.
MORROWMONGODBMACOS_EXPORT void registerMorrowMongoDBUI();

// The "MongoDB" entry of the connection-type registry.
MORROWMONGODBMACOS_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mongoDBConnectionRegistration();
