#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTTAutocompleteHelperLoader.h>

class MorrowDBC;

// Reads the columns of the temporary tables a run's statements created or
// altered, on the tab's own client; the entries add to the known ones.
class MORROWMYSQLCORE_EXPORT MySQLAutocompleteHelperLoader : public QBTTAutocompleteHelperLoader {
public:
    void beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                      const QList<MorrowQueryDetailsDetected>& detailsArray,
                                      LoadedBlock onFinished) override;
};
