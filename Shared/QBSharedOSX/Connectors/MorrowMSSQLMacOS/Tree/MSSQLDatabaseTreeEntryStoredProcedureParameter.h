/*
 * Declares the row for one stored procedure parameter; its name and details text are set by the
 * procedure entry that loads it.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryStoredProcedureParameter : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryStoredProcedureParameter"); }
    double tableCellHeight() const override { return 26; }
    /* Names a cell that shows details next to the name. */
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QIcon image() const override;
    bool hasMenu() override { return false; }
};
