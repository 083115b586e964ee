/*
 * Declares the tree node for one column, which adds a primary key flag to the general column entry
 * so that image() can pick a key icon.
 */
#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

class MORROWCLICKHOUSECORE_EXPORT ClickHouseColumnEntry : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("ClickHouseColumnEntry"); }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

private:
    /* No override here saves this, so a node rebuilt from a dictionary stays unmarked until
       setIsPrimaryKey() is called. */
    bool m_isPrimaryKey = false;
};
