#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLCore/Connection/MySQLRecentConnection.h>

// The saved MySQL connection as the desktop's registry entry names it. It
// adds nothing: the store keeps mapping "MySQL" to MySQLRecentConnection.
class MORROWMYSQLMACOS_EXPORT MySQLRecentConnection_macos : public MySQLRecentConnection {
public:
    static inline const QString className = QStringLiteral("MySQLRecentConnection_macos");
    // MySQLRecentConnection's reference under its own name, with no list of its own.
    static MorrowRecentConnectionClass recentConnectionClassReference();
};
