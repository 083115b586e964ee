#pragma once

#include "MorrowCoreExport.h"

#include <memory>

class MorrowDBC;

// A connector's completion helper: one shared instance per connector.
class MORROWCORE_EXPORT QBAutocompleteHelper {
public:
    virtual ~QBAutocompleteHelper();
    // A refresh of the connection's completion data after a short delay;
    // repeated requests merge.
    virtual void debounceRequestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    // Loads the connection's completion data now.
    virtual void doRequestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc) = 0;
};
