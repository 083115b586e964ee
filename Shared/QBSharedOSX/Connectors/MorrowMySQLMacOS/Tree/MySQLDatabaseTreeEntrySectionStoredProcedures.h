/*
 * Declares the stored procedures folder: it loads procedure entries for one database, supplies a
 * context menu and keeps one search scope in m_searchScope between calls.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionStoredProcedures : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionStoredProcedures"); }
    QString displayName() const override { return QStringLiteral("Stored Procedures"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

private:
    /* Empty until the first searchScope call, which fills it; it then lives as long as the node. */
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
