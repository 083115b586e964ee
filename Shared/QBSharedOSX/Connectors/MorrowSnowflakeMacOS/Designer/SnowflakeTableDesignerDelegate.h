#pragma once

#include "MorrowSnowflakeMacOSExport.h"

#include <memory>

class MorrowSnowflakeAlterTableAction;

// Whoever collects the Snowflake designer's edits: the designer window, to
// which the designer view passes on what its pages send.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableDesignerDelegate {
public:
    virtual ~SnowflakeTableDesignerDelegate() = default;
    virtual void addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action) = 0;
};
