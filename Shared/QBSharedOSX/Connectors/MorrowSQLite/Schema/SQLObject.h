#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLNameForQueryObject.h>

// A schema object that can be listed and dropped.
class MORROWSQLITE_EXPORT SQLObject : public SQLNameForQueryObject {
public:
    ~SQLObject() override;

    virtual QString displayName() const;
    virtual QString generateDrop() const;
    // Objects without a name of their own (keys, triggers) must never be
    // asked; doing so is a programming error and aborts.
    QString nameForQuery() const override;
};
