#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <memory>

// Registers the SQL Server connector's interface on its details: the
// connection window, the database picker's group, its database tree and
// the tree's context helper. The application calls
// it once at start-up, after the core.
MORROWMSSQLMACOS_EXPORT void registerMorrowMSSQLUI();

// The "Microsoft SQL Server" entry of the connection-type registry.
MORROWMSSQLMACOS_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mssqlConnectionRegistration();
