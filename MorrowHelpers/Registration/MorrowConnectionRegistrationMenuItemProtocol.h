#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Registration/MorrowSelector.h>

#include <QString>

#include <memory>

// One extra menu entry of a registered connection type.
class MORROWHELPERS_EXPORT MorrowConnectionRegistrationMenuItemProtocol {
public:
    virtual ~MorrowConnectionRegistrationMenuItemProtocol();
    virtual QString title() const = 0;
    // Sent to the registration entry when the menu entry is chosen.
    virtual MorrowSelector action() const = 0;
};

using MorrowConnectionRegistrationMenuItemPtr = std::shared_ptr<MorrowConnectionRegistrationMenuItemProtocol>;
