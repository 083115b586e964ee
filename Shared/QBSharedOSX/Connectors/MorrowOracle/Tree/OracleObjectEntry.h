#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

class OracleDatabaseTreeContextHelper;

class QBQueryLoader;

// A leaf that can be dropped and scripted: "New query", its drop (none on a
// read-only connection) and, when it has scripts, "Script as".
class MORROWORACLE_EXPORT OracleObjectEntry : public QBDatabaseTreeEntry {
protected:
    struct Scripts {
        std::shared_ptr<QBQueryLoader> create;
        std::shared_ptr<QBQueryLoader> drop;
        std::shared_ptr<QBQueryLoader> dropAndCreate;
    };
    // Without its name (a damaged saved tree) the drop and the scripts are disabled.
    using DropHandler = void (OracleDatabaseTreeContextHelper::*)(const QVariant& sender);
    QMenu* objectMenu(QWidget* parent, const QString& dropTitle, DropHandler dropAction, bool named,
                      const std::optional<Scripts>& scripts);
};
