/*
 * Declares the fixed Types folder, which groups the type sections and runs no query of its own.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

// Types: user-defined data types (kind 0), then user-defined table types (kind 1).
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntrySectionTypes : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntrySectionTypes"); }
    QString displayName() const override { return QStringLiteral("Types"); }
    // Sets the children at once on the first call; force has no effect.
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;
};
