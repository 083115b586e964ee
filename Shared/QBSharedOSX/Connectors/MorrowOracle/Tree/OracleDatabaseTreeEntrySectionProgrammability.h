/*
 * Declares the grouping folder for program units, whose children are fixed sections and not query
 * results.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleSchemaSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

// Packages, Stored Procedures and Functions, made once without a query.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionProgrammability : public OracleSchemaSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionProgrammability"); }
    QString displayName() const override { return QObject::tr("Programmability"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // The argument is ignored: once children exist, a forced load leaves them as they are.
    bool loadEntriesAsync(bool force) override;
    // Returns nothing because loadEntriesAsync sets the children itself and doesn't go through
    // this method.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>&, QBError*) override { return {}; }
    // "New query" alone.
    QMenu* menu(QWidget* parent) override;

private:
    // Empty until searchScope() is first called, then kept as long as the folder lives.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
