#pragma once

#include "MorrowMSSQLMacOSExport.h"

#include <memory>

class MSSQLAlterTableAction;

// What the SQL Server designer pages hand up: one action per change, and
// whether the table exists on the server yet.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDesignerDelegate {
public:
    virtual ~MSSQLTableDesignerDelegate();
    virtual void addAction(const std::shared_ptr<MSSQLAlterTableAction>& action) = 0;
    virtual bool isNewTable() const = 0;
};
