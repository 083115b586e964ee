#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

#include <memory>

// Functions: table-valued (kind 0), then scalar-valued (kind 1).
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionFunctions : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionFunctions"); }
    QString displayName() const override { return QStringLiteral("Functions"); }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // Makes its two sub-sections once; a forced reload reloads nothing below.
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
