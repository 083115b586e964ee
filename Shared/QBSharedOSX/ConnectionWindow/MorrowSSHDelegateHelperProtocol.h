#pragma once

#include "QBSharedExport.h"

class MorrowSSHDelegateHelper;
class QWidget;

// The owner of a delegate helper: says on which window its prompts appear.
// Asked on the main thread; null when the owner has no window to ask on.
class QBSHARED_EXPORT MorrowSSHDelegateHelperProtocol {
public:
    virtual ~MorrowSSHDelegateHelperProtocol();
    virtual QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper& helper) = 0;
};
