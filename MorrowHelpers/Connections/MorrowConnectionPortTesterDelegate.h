#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>
#include <MorrowHelpers/Connections/MorrowConnectionTestResultProtocol.h>

// The listener of the connection tester: a new result for one row, on the main thread.
class MORROWHELPERS_EXPORT MorrowConnectionPortTesterDelegate {
public:
    virtual ~MorrowConnectionPortTesterDelegate();
    virtual void recentConnectionChanged(const MorrowConnectionModelPtr& model, const MorrowConnectionTestResultPtr& result) = 0;
};
