#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFederations : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFederations"); }
    QString displayName() const override { return QStringLiteral("Federations"); }
    // Keeps the shown federations until the load ends; a failure replaces them with its error.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    // A failure shows its error entry in place of the list.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorReplacesList; }
};
