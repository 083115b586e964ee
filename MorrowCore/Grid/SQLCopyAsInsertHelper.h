#pragma once

#include "MorrowCoreExport.h"

// Turns copied grid cells into INSERT statements.
class MORROWCORE_EXPORT SQLCopyAsInsertHelper {
public:
    SQLCopyAsInsertHelper();
    virtual ~SQLCopyAsInsertHelper();
};
