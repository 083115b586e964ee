#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

// The SQL Server tree's actions on top of the shared ones: the object
// exporters the export window scripts tables, views, procedures, functions
// and types with.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    using QBDatabaseTreeContextHelper::QBDatabaseTreeContextHelper;
    QList<MorrowExportObjectMapping> exportObjectMappers() const override;
    QList<MorrowExportObjectMapping> exportMappersForDuplicateDatabase() const override { return exportObjectMappers(); }
};
