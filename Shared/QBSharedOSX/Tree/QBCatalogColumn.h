/*
 * Declares the column entry of the catalogue tree, which changes only class name, icon, cell
 * height and cell identifier of the general column entry.
 */
#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

// A column of a catalogue table.
class QBSHARED_EXPORT QBCatalogColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("QBCatalogColumn"); }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QIcon image() const override;
};
