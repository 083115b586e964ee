#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowRenameTableWindowController.h>

// The rename sheet with Snowflake's rule for a new name: letters, marks and
// digits of any script and "_".
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeRenameTableWindowController : public MorrowRenameTableWindowController {
    Q_OBJECT

public:
    explicit SnowflakeRenameTableWindowController(const QString& initialTableName, QWidget* parent = nullptr);

    static bool isValidTableName(const QString& name);
};
