/*
 * Declares the section that lists stored procedures. load() supplies the entries, finisher()
 * settles what a failed load shows, and the search scope is kept in the object between calls.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionStoredProcedures : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionStoredProcedures"); }
    QString displayName() const override { return QStringLiteral("Stored Procedures"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }

private:
    // Null until searchScope() is first called, then kept for as long as the section lives.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
