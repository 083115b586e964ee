#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>

// The Snowflake connection window's fields on the shared server form: name,
// account host, port (kept as typed; its leading digits are the port), a
// user name Save requires, password with "Remember password", the database
// listed from the account, warehouse, role and read-only. The SSH section is
// the form's; there is no TLS section (the service is always HTTPS).
namespace SnowflakeConnectionFields {

inline const QString warehouseKey = QStringLiteral("warehouse");
inline const QString roleKey = QStringLiteral("role");
inline const QString extraParametersKey = QStringLiteral("extraParameters");

MORROWSNOWFLAKEMACOS_EXPORT MorrowConnectionFieldList fieldList();

// The port a typed text gives: the number its leading digits make, 0 when
// it starts with none or the number is no port ("12ab" is 12, "ab" is 0).
MORROWSNOWFLAKEMACOS_EXPORT quint64 portFromTypedText(const QString& text);

} // namespace SnowflakeConnectionFields
