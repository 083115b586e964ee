/*
 * Declares the views folder, a variant of the table list section.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleTableListSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

// The views, as table entries marked as views; views created in a query tab join it.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionViews : public OracleTableListSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    // The switch that sets this folder apart from the tables folder, which answers false to the
    // same question.
    bool listsViews() const override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;

private:
    // Null until the scope is first asked for; from then on each caller gets the same object.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
