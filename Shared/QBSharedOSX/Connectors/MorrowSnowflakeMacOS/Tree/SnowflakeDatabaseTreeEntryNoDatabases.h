/*
 * Gives the shared "no databases" entry a class name of its own for this connector; all other
 * behaviour is inherited.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeNoDatabasesEntry.h>

// Shown when the account lists no database.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryNoDatabases : public QBDatabaseTreeNoDatabasesEntry {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryNoDatabases"); }
};
