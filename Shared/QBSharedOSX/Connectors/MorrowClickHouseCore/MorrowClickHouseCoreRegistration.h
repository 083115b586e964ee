#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <memory>

// Registers the ClickHouse connector: its details, saved connections, the
// sample helper and the interface its details make (connection window,
// database tree and the tree's context helper; no create-table window or
// table designer). The application calls it once at start-up, before any
// other thread runs.
MORROWCLICKHOUSECORE_EXPORT void registerMorrowClickHouseCore();

// The "ClickHouse (Beta)" entry of the connection-type registry.
MORROWCLICKHOUSECORE_EXPORT std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> clickHouseConnectionRegistration();
