/*
 * Declares the Views folder: a section whose listsViews() answers true, so the inherited load()
 * runs the view query and marks the nodes it makes as views. The view template is static, so it
 * can be read without a folder node.
 */
#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySectionViews : public ClickHouseDatabaseTreeEntrySection {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    QMenu* menu(QWidget* parent) override;
    // "CREATE VIEW view_name AS" and "SELECT * FROM table_name" on two lines.
    static QString newViewTemplate();

protected:
    bool listsViews() const override { return true; }
};
