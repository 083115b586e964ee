#pragma once

#include "MorrowCoreExport.h"

// Loads the names of temporary tables that executed statements created.
class MORROWCORE_EXPORT QBTTAutocompleteHelperLoader {
public:
    QBTTAutocompleteHelperLoader();
    virtual ~QBTTAutocompleteHelperLoader();
};
