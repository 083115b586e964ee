/*
 * A folder node that groups other folders instead of listing database objects: loadEntriesAsync
 * supplies its children and searchScope hands out the scope held in m_searchScope.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionProgrammability : public QBDatabaseTreeFolderEntry {
public:
    // Has to equal the key under which registerClasses registers this class, so a rename must
    // change both.
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionProgrammability"); }
    QString displayName() const override { return QObject::tr("Programmability"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // "Stored Procedures" and "Functions", made at once and kept on refresh.
    bool loadEntriesAsync(bool force) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
