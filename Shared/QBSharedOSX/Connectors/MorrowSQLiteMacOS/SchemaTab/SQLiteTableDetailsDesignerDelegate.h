#pragma once

#include "MorrowSQLiteMacOSExport.h"

// The column designer's delegate, told after an allow-null change.
class MORROWSQLITEMACOS_EXPORT SQLiteTableDetailsDesignerDelegate {
public:
    virtual ~SQLiteTableDetailsDesignerDelegate();
    virtual void tableStructureUpdated() = 0;
};
