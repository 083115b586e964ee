#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>

// The saved SQLite connection as the desktop's registry entry names it. It
// adds nothing: the store keeps mapping "SQLite" to SQLiteRecentConnection.
class MORROWSQLITEMACOS_EXPORT SQLiteRecentConnection_macOS : public SQLiteRecentConnection {
public:
    static inline const QString className = QStringLiteral("SQLiteRecentConnection_macOS");
    // Its class reference: SQLiteRecentConnection's, under its own name, with
    // no saved list of its own.
    static MorrowRecentConnectionClass recentConnectionClassReference();
};
