#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>

// The object export of a SQL Server connection: one T-SQL script with the
// schemas the objects live in, then each object. A part that cannot be read
// becomes a comment naming the error (never a DROP without its CREATE) and
// the export reports the failure.

class MORROWMSSQLCORE_EXPORT MSSQLExportLogic : public MorrowExportLogic {
public:
    explicit MSSQLExportLogic(std::shared_ptr<MorrowDBC> dbc);
    std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic() override;
};
