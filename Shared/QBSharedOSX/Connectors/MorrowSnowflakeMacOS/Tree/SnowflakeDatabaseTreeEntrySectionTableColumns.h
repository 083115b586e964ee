#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// Its columns are the table entry's children: it lists none.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTableColumns : public SnowflakeDatabaseTreeEntryTableSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableColumns"); }
    QString displayName() const override { return QStringLiteral("Columns"); }
    std::optional<QString> dragDropString() const override;
    // At once on the main thread, never through the loading cycle.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>&, QBError*) override { return {}; }
};
