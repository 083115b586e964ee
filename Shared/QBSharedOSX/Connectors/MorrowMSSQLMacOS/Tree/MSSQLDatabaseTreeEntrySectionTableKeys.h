/*
 * Declares the Keys folder of a table. It replaces the usual loading cycle so that primary keys
 * can get a different image, which needs a result beyond the entries themselves.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Tree/MSSQLTableSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QSet>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTableKeys : public MSSQLTableSection {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTableKeys"); }
    QString displayName() const override { return QStringLiteral("Keys"); }
    // Images are made on the main thread, once the keys are there.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    // Adds to primary without clearing it first. The pointer must not be null, since it is used
    // unchecked.
    QBDatabaseTreeEntryList loadKeys(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* primary, QBError* error);
};
