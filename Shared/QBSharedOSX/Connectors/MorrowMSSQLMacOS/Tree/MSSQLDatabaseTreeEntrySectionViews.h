#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

// The views of a database, without hidden schemas, as table entries marked as views.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionViews : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    // A failed reload keeps the rows it showed beside the error entry.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorBesideShown; }

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
