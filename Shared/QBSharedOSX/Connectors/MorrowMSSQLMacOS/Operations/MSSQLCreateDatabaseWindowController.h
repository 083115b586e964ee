/*
 * Gives the shared create-database sheet a SQL Server class of its own, passing the class name to
 * the base and adding no further behaviour.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

// The create-database sheet of a SQL Server.
class MORROWMSSQLMACOS_EXPORT MSSQLCreateDatabaseWindowController : public MorrowCreateDatabaseWindowController {
    Q_OBJECT

public:
    explicit MSSQLCreateDatabaseWindowController(QWidget* parent = nullptr)
        : MorrowCreateDatabaseWindowController(QStringLiteral("MSSQLCreateDatabaseWindowController"), parent)
    {
    }
};
