#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

// Anything whose name is written into SQL text.
class MORROWSQLITE_EXPORT SQLNameForQueryObject {
public:
    virtual ~SQLNameForQueryObject();

    // The name as it goes into SQL text, quoted where needed.
    virtual QString nameForQuery() const = 0;
};
