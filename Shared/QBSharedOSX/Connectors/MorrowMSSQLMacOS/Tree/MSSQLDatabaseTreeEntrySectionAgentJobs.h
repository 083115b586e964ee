#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionAgentJobs : public QBDatabaseTreeCatalogSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionAgentJobs"); }
    QString displayName() const override { return QStringLiteral("Jobs"); }
    // A forced load starts from no jobs; a failure shows its error only when none was read.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    QMenu* menu(QWidget* parent) override;
    // The error entry only when nothing was read.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }
};
