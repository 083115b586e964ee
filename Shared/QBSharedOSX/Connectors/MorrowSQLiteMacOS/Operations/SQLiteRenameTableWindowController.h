#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowRenameTableWindowController.h>

// The sheet asking for the new name of a table, view or column, titled with
// its prompt. It ends with 1 after an Accept, whose trimmed name
// userEnteredTableName then holds, and with 0 on Cancel or Escape.
class MORROWSQLITEMACOS_EXPORT SQLiteRenameTableWindowController : public MorrowRenameTableWindowController {
    Q_OBJECT

public:
    SQLiteRenameTableWindowController(const QString& tableName, const QString& displayText, QWidget* parent = nullptr)
        : MorrowRenameTableWindowController(tableName, nullptr, parent, displayText, QStringLiteral("The specified name is invalid."))
    {
    }
};
