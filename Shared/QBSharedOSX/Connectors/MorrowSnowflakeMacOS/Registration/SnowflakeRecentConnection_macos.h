#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeCore/Connection/SnowflakeRecentConnection.h>

// The saved Snowflake connection as the desktop's registry entry names it.
// It adds nothing: the store keeps mapping "Snowflake" to SnowflakeRecentConnection.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeRecentConnection_macos : public SnowflakeRecentConnection {
public:
    static inline const QString className = QStringLiteral("SnowflakeRecentConnection_macos");
    // SnowflakeRecentConnection's reference under its own name, with no list of its own.
    static MorrowRecentConnectionClass recentConnectionClassReference();
};
