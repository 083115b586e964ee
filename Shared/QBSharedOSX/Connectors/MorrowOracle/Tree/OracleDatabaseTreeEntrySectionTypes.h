/*
 * Declares the folder for user-visible database types; schema handling is inherited, and only the
 * label and the listing are its own.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleSchemaSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionTypes : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionTypes"); }
    QString displayName() const override { return QObject::tr("Types"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};
