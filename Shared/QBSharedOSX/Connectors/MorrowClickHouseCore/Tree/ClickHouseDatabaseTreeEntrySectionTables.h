/*
 * Declares the Tables folder: a section whose listsViews() answers false, which makes the
 * inherited load() ask for tables and clear the view flag on its nodes. It adds only a title and a
 * menu.
 */
#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySectionTables : public ClickHouseDatabaseTreeEntrySection {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    QMenu* menu(QWidget* parent) override;

protected:
    bool listsViews() const override { return false; }
};
