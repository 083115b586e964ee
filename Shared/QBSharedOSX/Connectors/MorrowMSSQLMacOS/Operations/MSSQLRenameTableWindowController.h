#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowRenameTableWindowController.h>

// The rename sheet with SQL Server's rule for a new name: letters, marks and
// digits of any script and "_".
class MORROWMSSQLMACOS_EXPORT MSSQLRenameTableWindowController : public MorrowRenameTableWindowController {
    Q_OBJECT

public:
    explicit MSSQLRenameTableWindowController(const QString& initialTableName, QWidget* parent = nullptr);

    static bool isValidTableName(const QString& name);
};
