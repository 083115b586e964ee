#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>

// The SQL Server connection window's fields on the shared server form: the
// server text (host, optionally "\instance" and ",port"), the login kind, a
// user name Save requires, read-only, the CA file a checked login trusts, and
// no TLS section: the advanced sheet chooses the encryption.
namespace MSSQLConnectionFields {

MORROWMSSQLMACOS_EXPORT MorrowConnectionFieldList fieldList();

} // namespace MSSQLConnectionFields
