#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeNoDatabasesEntry.h>

// Shown when the server lists no database the connection may see.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryNoDatabases : public QBDatabaseTreeNoDatabasesEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryNoDatabases"); }
};
