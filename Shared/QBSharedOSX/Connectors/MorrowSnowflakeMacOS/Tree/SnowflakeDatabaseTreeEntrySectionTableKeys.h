#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The key columns, the primary key's with the key image.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTableKeys : public SnowflakeDatabaseTreeEntryTableSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableKeys"); }
    QString displayName() const override { return QStringLiteral("Keys"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& details, QBError* error) override;
    // The error entry only when no key was read.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorWhenListEmpty; }
};
