#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Connection/MSSQLRecentConnection.h>

// The saved SQL Server connection as the desktop's registry entry names it.
// It adds nothing: the store keeps mapping "MSSQL" to MSSQLRecentConnection.
class MORROWMSSQLMACOS_EXPORT MSSQLRecentConnection_macos : public MSSQLRecentConnection {
public:
    static inline const QString className = QStringLiteral("MSSQLRecentConnection_macos");
    // MSSQLRecentConnection's reference under its own name, with no list of its own.
    static MorrowRecentConnectionClass recentConnectionClassReference();
};
