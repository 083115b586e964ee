/*
 * Declares the folder of stored procedures, which adds a cached search scope, a menu for writing
 * new procedures and its own way of finishing a load to the base schema section.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleSchemaSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

// One node per procedure, its arguments in the row.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionStoredProcedures : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionStoredProcedures"); }
    QString displayName() const override { return QStringLiteral("Stored Procedures"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    // Selects errorWhenListEmpty as the finishing step, so how an empty list is treated is decided
    // there and not in load.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }

private:
    // Filled by the first call of searchScope() and reused afterwards.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
