/*
 * Declares the Constraints folder of a table. It adds a loader and a menu to MSSQLTableSection and
 * has no state of its own, so each load depends only on the table path and the connection.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Tree/MSSQLTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableConstraints : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableConstraints"); }
    QString displayName() const override { return QStringLiteral("Constraints"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
};
