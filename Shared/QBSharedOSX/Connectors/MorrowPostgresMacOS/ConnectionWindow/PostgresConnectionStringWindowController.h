#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionStringWindowController.h>

// The sheet in which the user writes a libpq connection string (key=value or
// a postgresql:// address) to use in place of the separate fields. Return
// accepts the text as typed, Escape cancels; an empty text turns the fields
// back on.
class MORROWPOSTGRESMACOS_EXPORT PostgresConnectionStringWindowController : public MorrowConnectionStringWindowController {
    Q_OBJECT

public:
    explicit PostgresConnectionStringWindowController(const QString& connectionString, QWidget* parent = nullptr);
};
