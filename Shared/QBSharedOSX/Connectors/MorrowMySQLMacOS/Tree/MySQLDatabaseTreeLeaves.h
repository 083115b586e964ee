#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QStringList>

// What the library's files of this concern share.
namespace MySQLDatabaseTreeLeaves {
// A routine's script in a new tab, not run.
void openRoutineScript(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader);
} // namespace MySQLDatabaseTreeLeaves
