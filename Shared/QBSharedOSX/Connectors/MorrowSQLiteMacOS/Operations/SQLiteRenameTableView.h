#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Operations/SQLiteRenameTableViewDelegate.h>

// The SQLite rename form: the given prompt; any name that is not blank
// reaches the delegate trimmed, a blank one raises "The specified name is invalid.".
class MORROWSQLITEMACOS_EXPORT SQLiteRenameTableView : public MorrowRenameTableView {
    Q_OBJECT

public:
    SQLiteRenameTableView(const QString& tableName, const QString& displayText, SQLiteRenameTableViewDelegate* viewDelegate,
                          QWidget* parent = nullptr)
        : MorrowRenameTableView(tableName, nullptr, viewDelegate, parent, displayText, QStringLiteral("The specified name is invalid."))
    {
    }
};
