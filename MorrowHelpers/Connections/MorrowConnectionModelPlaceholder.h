#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Connections/MorrowConnectionModel.h>

// The row an empty group of the connection list shows, over a built-in dummy
// connection. The list recognises it by its class.
class MORROWHELPERS_EXPORT MorrowConnectionModelPlaceholder : public MorrowConnectionModel {
public:
    MorrowConnectionModelPlaceholder();
};
