#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFederations : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFederations"); }
    QString displayName() const override { return QStringLiteral("Federations"); }
    // Keeps the shown federations until the load ends; a failure replaces them with its error.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadFederations(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QMenu* menu(QWidget* parent) override;
};
