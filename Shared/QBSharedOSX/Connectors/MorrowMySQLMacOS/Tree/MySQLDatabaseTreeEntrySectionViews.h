/*
 * Declares the views folder of a database, which loads view entries, supplies their context menu
 * and caches one search scope.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntrySectionViews : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QObject::tr("Views"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;

private:
    /* Null until searchScope is first called; that call fills it. */
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
