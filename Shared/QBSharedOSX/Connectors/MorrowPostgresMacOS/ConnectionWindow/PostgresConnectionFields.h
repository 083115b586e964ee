#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>

// The PostgreSQL connection window's fields on the shared server form: the
// standard ones, none required (an empty form saves as it is), read-only,
// and no TLS section: the connector's own sheet edits its TLS settings.
namespace PostgresConnectionFields {

MORROWPOSTGRESMACOS_EXPORT MorrowConnectionFieldList fieldList();

} // namespace PostgresConnectionFields
