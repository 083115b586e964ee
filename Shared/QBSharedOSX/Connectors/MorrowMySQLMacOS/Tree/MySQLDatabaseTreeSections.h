#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// What the library's files of this concern share.
namespace MySQLDatabaseTreeSections {
// A folder's scope: its hits are entries of exactly these type texts.
std::shared_ptr<QBDatabaseTreeSearchScope> mySQLFolderScope(QBDatabaseTreeEntry& folder, const QString& name, const QStringList& types,
                                                            bool canHaveChildren);

QBDatabaseTreeEntryList sortedByTableName(QBDatabaseTreeEntryList tables);

} // namespace MySQLDatabaseTreeSections
