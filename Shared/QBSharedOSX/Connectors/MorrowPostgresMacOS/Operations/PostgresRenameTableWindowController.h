#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowRenameTableWindowController.h>

// The rename sheet with PostgreSQL's rule for a new name: letters, digits, "_" and "-".
class MORROWPOSTGRESMACOS_EXPORT PostgresRenameTableWindowController : public MorrowRenameTableWindowController {
    Q_OBJECT

public:
    explicit PostgresRenameTableWindowController(const QString& initialTableName, QWidget* parent = nullptr);
};
