#pragma once

#include "QBSharedExport.h"

// What the pages of a table designer tell the designer tab: a background
// operation began or ended, or the column list changed.
class QBSHARED_EXPORT TableDesignerDelegate {
public:
    virtual ~TableDesignerDelegate();
    virtual void tabBeganProcessing() = 0;
    virtual void tabFinishedProcessing() = 0;
    virtual void tableColumnsWereUpdated() = 0;
};
