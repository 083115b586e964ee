/*
 * Adds no behaviour to the shared create-database sheet: it passes on its own class name as the
 * identifier and leaves the work to the base.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

// The create-database sheet of a Snowflake account.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeCreateDatabaseWindowController : public MorrowCreateDatabaseWindowController {
    Q_OBJECT

public:
    explicit SnowflakeCreateDatabaseWindowController(QWidget* parent = nullptr)
        : MorrowCreateDatabaseWindowController(QStringLiteral("SnowflakeCreateDatabaseWindowController"), parent)
    {
    }
};
