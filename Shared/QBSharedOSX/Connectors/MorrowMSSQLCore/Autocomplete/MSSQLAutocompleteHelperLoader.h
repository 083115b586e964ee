#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Autocomplete/QBTTAutocompleteHelperLoader.h>

// Local temporary tables are listed as #name____...suffix; global ones
// (##name) are not listed that way and are not offered.
class MORROWMSSQLCORE_EXPORT MSSQLAutocompleteHelperLoader : public QBTTAutocompleteHelperLoader {
public:
    QString processTableName(const QString& tableName) override;
};
