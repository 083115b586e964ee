/*
 * Declares the folder that lists indexes under a table or a view, with one flag of its own that
 * chooses the query and is kept in the archive.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The indexes of a (hybrid) table; a view's query lists none.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntrySectionTableIndexes : public SnowflakeDatabaseTreeEntryTableSection {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableIndexes"); }
    QString displayName() const override { return QStringLiteral("Indexes"); }
    // Set this before load runs, as load reads it to choose the query; the default is the table's.
    bool isView = false;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& details, QBError* error) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
