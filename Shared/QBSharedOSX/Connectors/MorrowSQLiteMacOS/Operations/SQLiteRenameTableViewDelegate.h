#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QString>

// What the rename form tells its window: the user cancelled, or accepted a
// trimmed, non-empty name.
class MORROWSQLITEMACOS_EXPORT SQLiteRenameTableViewDelegate {
public:
    virtual ~SQLiteRenameTableViewDelegate();
    virtual void onCancel() = 0;
    virtual void onAcceptWithTableName(const QString& tableName) = 0;
};
