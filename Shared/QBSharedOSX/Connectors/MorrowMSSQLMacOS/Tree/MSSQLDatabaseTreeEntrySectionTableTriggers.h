/*
 * Declares the Triggers folder of a table: a loader and a menu on top of MSSQLTableSection. It
 * holds no state of its own, so each load works from the table's identity and the connection
 * alone.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Tree/MSSQLTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableTriggers : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableTriggers"); }
    QString displayName() const override { return QStringLiteral("Triggers"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
};
