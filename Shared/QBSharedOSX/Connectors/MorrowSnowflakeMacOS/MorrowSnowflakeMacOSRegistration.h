#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <memory>

// Registers the Snowflake connector's interface on its details: the
// connection window, the database tree and its context helper, the
// create-table window and the table designer (window and tab). The
// application calls it once at start-up, after the core.
MORROWSNOWFLAKEMACOS_EXPORT void registerMorrowSnowflakeUI();

// The "Snowflake" entry of the connection-type registry.
MORROWSNOWFLAKEMACOS_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> snowflakeConnectionRegistration();
