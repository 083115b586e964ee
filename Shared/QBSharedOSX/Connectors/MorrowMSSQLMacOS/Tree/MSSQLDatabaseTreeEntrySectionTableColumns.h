/*
 * Declares the Columns folder of a table. The table's identity comes from the MSSQLTableSection
 * base; this class adds the loading of columns and a drag text made from the loaded children.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Tree/MSSQLTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>
#include <optional>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableColumns : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableColumns"); }
    QString displayName() const override { return QStringLiteral("Columns"); }
    // An empty result can mean failure as well as no columns; error tells which.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // The escaped names of every column, joined by ", ".
    std::optional<QString> dragDropString() const override;
};
