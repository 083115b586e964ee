/*
 * Declares the folder that holds a schema's packages; its label is fixed and its only work of its
 * own is the load, with the schema handling left to the base section.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleSchemaSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionPackages : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionPackages"); }
    QString displayName() const override { return QStringLiteral("Packages"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};
