#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

// The views of a database, without hidden schemas, as table entries marked as views.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionViews : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
