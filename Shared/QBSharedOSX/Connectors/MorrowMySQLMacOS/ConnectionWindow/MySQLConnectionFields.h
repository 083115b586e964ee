#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>

// The MySQL connection window's fields on the shared server form: the
// standard ones, a user name Save requires, read-only, and TLS with the
// client's three enforce modes over the saved connection's "sslDetails".
namespace MySQLConnectionFields {

MORROWMYSQLMACOS_EXPORT MorrowConnectionFieldList fieldList();

} // namespace MySQLConnectionFields
