/*
 * Shows one trigger of a table as a leaf of the Oracle tree. The base class keeps, saves and
 * restores the trigger's path and its table's path, so what is settled here is the look of the row
 * and its menu.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleTableObjectEntry.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryTableTrigger : public OracleTableObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryTableTrigger"); }
    void initWithTrigger(const QStringList& trigger, const QStringList& tablePath) { setPaths(trigger, tablePath); }
    const QStringList& trigger() const { return objectPath(); }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;
};
