#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>

// The SQLite entry of the connection-type registry: the saved SQLite
// connection class, the SQLite connection window and "SQLite".
class MORROWSQLITEMACOS_EXPORT SQLiteConnectionRegistrationObject : public MorrowConnectionRegistrationObject {
public:
    SQLiteConnectionRegistrationObject();

    // The connection window's class; it makes windows once the window exists.
    static MorrowConnectionWindowControllerClass connectionWindowControllerClassReference();
};
