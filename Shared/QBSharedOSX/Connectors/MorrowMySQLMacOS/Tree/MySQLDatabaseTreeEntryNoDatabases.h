/*
 * Declares the MySQL variant of the entry shown when there are no databases, which differs from
 * its base in its class name and in how it loads.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeNoDatabasesEntry.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryNoDatabases : public QBDatabaseTreeNoDatabasesEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryNoDatabases"); }
    // Reloads the server entry at once.
    bool loadEntriesAsync(bool force) override;
};
