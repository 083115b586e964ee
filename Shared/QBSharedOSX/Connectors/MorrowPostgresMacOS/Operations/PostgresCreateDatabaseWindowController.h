/*
 * Adds nothing to the shared create-database sheet but its own name, which goes to the base
 * constructor with the parent; the behaviour is the base's.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

// The create-database sheet of a PostgreSQL server.
class MORROWPOSTGRESMACOS_EXPORT PostgresCreateDatabaseWindowController : public MorrowCreateDatabaseWindowController {
    Q_OBJECT

public:
    explicit PostgresCreateDatabaseWindowController(QWidget* parent = nullptr)
        : MorrowCreateDatabaseWindowController(QStringLiteral("PostgresCreateDatabaseWindowController"), parent)
    {
    }
};
