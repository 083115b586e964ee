#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

// The server's "SQL Server Agent" folder with its "Jobs", and an Azure
// database's "Federations". Their actions are the context helper's.

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionAgent : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionAgent"); }
    QString displayName() const override { return QStringLiteral("SQL Server Agent"); }
    bool hasMenu() override { return false; }
    // Makes its Jobs folder once, whatever the force flag.
    bool loadEntriesAsync(bool force) override;
};
